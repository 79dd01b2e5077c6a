// CopyFilePart: the Offset/Count contract, the error texts, and that a failed copy
// leaves the destination as it was.
#include "UnitFunc.h"

#include "error_of.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {
namespace {

namespace fs = std::filesystem;

using test::ErrorOf;
using test::ReadFileText;
using test::WriteFileText;

class CopyFilePartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Larger than one chunk of the copy, and no two chunks alike.
        for (int i = 0; i < 150000; ++i)
            data_.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
        source_ = dir_ / "source.bin";
        dest_ = dir_ / "dest.bin";
        WriteFileText(source_, data_);
    }
    // Every name in the folder: no temporary file may stay behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::ScratchFolder scratch_{"copy_file_part"};
    const fs::path dir_ = scratch_.path();
    fs::path source_, dest_;
    std::string data_;
};

TEST_F(CopyFilePartTest, CopiesTheRequestedPart) {
    const std::int32_t size = 150000;
    const struct {
        std::int32_t offset, count;
        std::int64_t start, length; // the part of the source expected in Dest
    } cases[] = {
        {0, 0, 0, size},    // the whole file
        {1000, 0, 0, size}, // Count 0 disregards Offset
        {-5, 0, 0, size},   // even a meaningless one
        {0, 10, 0, 10},
        {10, 20, 10, 20},
        {0, size, 0, size}, // exactly all of it
        {size - 5, 5, size - 5, 5},
        {1, 70000, 1, 70000}, // across a chunk boundary
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " count " + std::to_string(c.count));
        WriteFileText(dest_, "an older and different content");
        EXPECT_EQ(CopyFilePart(source_, dest_, c.offset, c.count), c.length);
        EXPECT_EQ(ReadFileText(dest_), data_.substr(c.start, c.length));
        EXPECT_EQ(Names(), (std::vector<std::string>{"dest.bin", "source.bin"}));
    }
}

TEST_F(CopyFilePartTest, ShortOrInvalidPartsAreReadErrorsAndKeepTheOldFile) {
    const std::int32_t size = 150000;
    const struct {
        std::int32_t offset, count;
    } cases[] = {
        {size - 5, 6}, {0, size + 1}, {size, 1}, {size + 10, 1}, {-1, 4}, {0, -1},
    };
    WriteFileText(dest_, "old");
    for (const auto& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " count " + std::to_string(c.count));
        EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, dest_, c.offset, c.count); }),
                  "Stream read error");
        EXPECT_EQ(ReadFileText(dest_), "old");
        EXPECT_EQ(Names(), (std::vector<std::string>{"dest.bin", "source.bin"}));
    }
}

TEST_F(CopyFilePartTest, EmptySourceGivesEmptyDest) {
    WriteFileText(source_, "");
    EXPECT_EQ(CopyFilePart(source_, dest_, 0, 0), 0);
    EXPECT_TRUE(fs::exists(dest_));
    EXPECT_EQ(ReadFileText(dest_), "");
}

TEST_F(CopyFilePartTest, OpenAndCreateErrorsNameThePathAndTheReason) {
    const std::string missing = (dir_ / "missing.bin").string();
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(missing, dest_, 0, 0); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(dir_.string(), dest_, 0, 0); }),
              "Cannot open file \"" + dir_.string() + "\". Is a directory");

    const std::string noFolder = (dir_ / "no" / "dest.bin").string();
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, noFolder, 0, 0); }),
              "Cannot create file \"" + noFolder + "\". No such file or directory");

    // A folder in the way of the destination (holds even for root).
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    WriteFileText(folder / "inside", "kept");
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, folder.string(), 0, 0); }),
              "Cannot create file \"" + folder.string() + "\". Is a directory");
    EXPECT_EQ(ReadFileText(folder / "inside"), "kept");

    const std::string underFile = (source_ / "dest.bin").string();
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, underFile, 0, 0); }),
              "Cannot create file \"" + underFile + "\". Not a directory");
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "source.bin"}));
}

TEST_F(CopyFilePartTest, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    WriteFileText(dest_, "old");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, dest_, 0, 0); }),
              "Cannot create file \"" + dest_.string() + "\". Permission denied");
    EXPECT_EQ(ReadFileText(dest_), "old");
}

TEST_F(CopyFilePartTest, ReplacesAReadOnlyOrRunningFileAndKeepsTheSourceMode) {
    // A file in use or without write permission is replaced, not rewritten in place.
    WriteFileText(dest_, "old");
    fs::permissions(dest_, fs::perms::owner_read);
    std::ifstream stillOpen(dest_);
    fs::permissions(source_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const mode_t mask = ::umask(022);
    EXPECT_EQ(CopyFilePart(source_, dest_, 0, 0), 150000);
    ::umask(mask);
    EXPECT_EQ(ReadFileText(dest_), data_);
    EXPECT_EQ(fs::status(dest_).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::string before;
    std::getline(stillOpen, before);
    EXPECT_EQ(before, "old"); // a reader of the old file still sees it whole
}

// The new file is made with the source's mode bits from the start, less only what the
// umask takes, as any new file; no umask is changed on the way.
TEST_F(CopyFilePartTest, DestGetsTheSourceModeLessTheUmask) {
    const struct {
        mode_t umask, source, dest;
    } cases[] = {
        {022, 0755, 0755}, {022, 0640, 0640}, {022, 0444, 0444}, {022, 0500, 0500},
        {022, 0777, 0755}, {077, 0755, 0700}, {0, 0777, 0777},   {0, 0604, 0604},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::oct << "umask " << c.umask << " source " << c.source);
        fs::permissions(source_, fs::perms(c.source));
        const mode_t saved = ::umask(c.umask);
        EXPECT_EQ(CopyFilePart(source_, dest_, 0, 0), 150000);
        EXPECT_EQ(::umask(saved), c.umask); // the copy left the umask alone
        struct stat info {};
        ASSERT_EQ(::stat(dest_.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.dest);
        EXPECT_EQ(ReadFileText(dest_), data_);
        fs::permissions(source_, fs::perms::owner_read | fs::perms::owner_write);
        fs::remove(dest_);
    }
}

} // namespace
} // namespace kelvo
