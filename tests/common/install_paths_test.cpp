// The install folders follow HOME and XDG_DATA_HOME; tone files come from the user's
// folder first, then from the system's data folders.
#include "install_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace kelvo {
namespace {

namespace fs = std::filesystem;

TEST(InstallPathsTest, FoldersFollowTheEnvironment) {
    setenv("HOME", "/tmp/h", 1);
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    EXPECT_EQ(ProgramFolder(), "/tmp/h/.local/lib/kelvo");
    EXPECT_EQ(TrainerExecutable(), "/tmp/h/.local/lib/kelvo/kelvo");
    EXPECT_EQ(WaveFileFolder(), "/tmp/data/kelvo");

    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(WaveFileFolder(), "/tmp/h/.local/share/kelvo");
    setenv("XDG_DATA_HOME", "relative/dir", 1); // invalid by the XDG rules: ignored
    EXPECT_EQ(WaveFileFolder(), "/tmp/h/.local/share/kelvo");
}

TEST(InstallPathsTest, SystemDataFoldersFollowXdgDataDirs) {
    const struct {
        std::optional<std::string> dirs; // nullopt: unset
        std::vector<std::string> folders;
    } cases[] = {
        {std::nullopt, {"/usr/local/share", "/usr/share"}},
        {"", {"/usr/local/share", "/usr/share"}},
        {"/opt/a", {"/opt/a"}},
        {"/opt/a:/opt/b:/usr/share", {"/opt/a", "/opt/b", "/usr/share"}},
        {"relative:/opt/b::./x", {"/opt/b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dirs.value_or("<unset>"));
        if (c.dirs)
            setenv("XDG_DATA_DIRS", c.dirs->c_str(), 1);
        else
            unsetenv("XDG_DATA_DIRS");
        EXPECT_EQ(SystemDataFolders(), c.folders);
    }
    unsetenv("XDG_DATA_DIRS");
}

// A user data folder and system data folders in a scratch folder (also the working
// folder), each holding ringin4.wav or not.
class WaveFilePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "wave_file_path_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        saved_ = fs::current_path();
        fs::current_path(root_);
        setenv("XDG_DATA_HOME", (root_ / "user").c_str(), 1);
    }
    void TearDown() override {
        fs::current_path(saved_);
        fs::remove_all(root_);
        unsetenv("XDG_DATA_DIRS");
    }
    std::string Tone(const std::string& folder) const {
        return (root_ / folder / "kelvo" / "ringin4.wav").string();
    }
    void PutTone(const std::string& folder) const {
        fs::create_directories(root_ / folder / "kelvo");
        std::ofstream(Tone(folder)) << "RIFF";
    }
    std::string Folder(const std::string& name) const { return (root_ / name).string(); }

    fs::path root_;
    fs::path saved_;
};

TEST_F(WaveFilePathTest, UserFolderFirstThenTheFirstSystemFolderThatHoldsIt) {
    const struct {
        const char* what;
        std::vector<std::string> holding; // folders that hold the tone file
        std::vector<std::string> dirs;    // XDG_DATA_DIRS, "a" and "b" in the scratch folder
        std::string expected;             // the folder whose file is chosen
    } cases[] = {
        {"user folder only", {"user"}, {"a"}, "user"},
        {"system folder only", {"a"}, {"a"}, "a"},
        {"both: the user's wins", {"user", "a"}, {"a"}, "user"},
        {"neither: the user's path, for the error", {}, {"a", "b"}, "user"},
        {"the first system folder that holds it", {"b"}, {"a", "b"}, "b"},
        {"both system folders: the first listed", {"a", "b"}, {"b", "a"}, "b"},
        // "rel" is relative to the working folder, the scratch folder, and holds it too.
        {"a relative entry is ignored", {"rel", "b"}, {"rel", "b"}, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "user");
        fs::remove_all(root_ / "a");
        fs::remove_all(root_ / "b");
        fs::remove_all(root_ / "rel");
        for (const std::string& folder : c.holding)
            PutTone(folder);
        std::string dirs;
        for (const std::string& entry : c.dirs)
            dirs += (dirs.empty() ? "" : ":") + (entry.size() == 1 ? Folder(entry) : entry);
        setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
        EXPECT_EQ(WaveFilePath("ringin4.wav"), Tone(c.expected));
    }
}

} // namespace
} // namespace kelvo
