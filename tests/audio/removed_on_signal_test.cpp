// A file name held for removal: a signal that ends the program removes the file first,
// as the export's named temporary file needs where the file system has no unnamed files.
#include "audio/removed_on_signal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kelvo::audio {
namespace {

namespace fs = std::filesystem;

struct SignalCase {
    const char* name;
    int signal;
    bool ignored;  // as under nohup
    bool released; // the name given up before the signal
    bool removed;
};

class RemovedOnSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(RemovedOnSignalTest, TheSignalRemovesTheFileAndEndsTheProgramAsBefore) {
    const SignalCase& c = GetParam();
    const fs::path file =
        fs::temp_directory_path() / ("kelvo-signal-" + std::to_string(::getpid()) + "-" + c.name);
    std::ofstream(file) << "half an export";
    // In a child of its own: the signal ends it.
    auto run = [&] {
        if (c.ignored)
            std::signal(c.signal, SIG_IGN);
        {
            RemovedOnSignal held(file.string());
            if (!held.held())
                _exit(3);
            if (!c.released)
                raise(c.signal);
        }
        raise(c.signal);
        _exit(0); // the signal was ignored
    };
    if (c.ignored)
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
    else
        EXPECT_EXIT(run(), testing::KilledBySignal(c.signal), "");
    EXPECT_EQ(fs::exists(file), !c.removed);
    fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Table, RemovedOnSignalTest,
                         testing::Values(SignalCase{"SIGINT", SIGINT, false, false, true},
                                         SignalCase{"SIGTERM", SIGTERM, false, false, true},
                                         SignalCase{"SIGHUP", SIGHUP, false, false, true},
                                         SignalCase{"SIGHUP_ignored", SIGHUP, true, false, false},
                                         SignalCase{"released_before_SIGTERM", SIGTERM, false, true,
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvo::audio
