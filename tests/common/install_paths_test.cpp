// The install folders follow HOME and XDG_DATA_HOME.
#include "install_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kelvo {
namespace {

TEST(InstallPathsTest, FoldersFollowTheEnvironment) {
    setenv("HOME", "/tmp/h", 1);
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    EXPECT_EQ(ProgramFolder(), "/tmp/h/.local/lib/kelvo");
    EXPECT_EQ(TrainerExecutable(), "/tmp/h/.local/lib/kelvo/kelvo");
    EXPECT_EQ(WaveFilePath("ringin4.wav"), "/tmp/data/kelvo/ringin4.wav");

    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(WaveFileFolder(), "/tmp/h/.local/share/kelvo");
    setenv("XDG_DATA_HOME", "relative/dir", 1); // invalid by the XDG rules: ignored
    EXPECT_EQ(WaveFileFolder(), "/tmp/h/.local/share/kelvo");
}

} // namespace
} // namespace kelvo
