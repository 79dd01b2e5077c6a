// CopyFilePart: the Offset/Count contract, the error texts, and that a failed copy
// leaves the destination as it was.
#include "UnitFunc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// The error text of a call, or "" when it succeeds.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

class CopyFilePartTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "copy_file_part_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Larger than one chunk of the copy, and no two chunks alike.
        for (int i = 0; i < 150000; ++i)
            data_.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
        source_ = dir_ / "source.bin";
        dest_ = dir_ / "dest.bin";
        WriteFile(source_, data_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // Every name in the folder: no temporary file may stay behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_, source_, dest_;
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
        WriteFile(dest_, "an older and different content");
        EXPECT_EQ(CopyFilePart(source_, dest_, c.offset, c.count), c.length);
        EXPECT_EQ(ReadFile(dest_), data_.substr(c.start, c.length));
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
    WriteFile(dest_, "old");
    for (const auto& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " count " + std::to_string(c.count));
        EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, dest_, c.offset, c.count); }),
                  "Stream read error");
        EXPECT_EQ(ReadFile(dest_), "old");
        EXPECT_EQ(Names(), (std::vector<std::string>{"dest.bin", "source.bin"}));
    }
}

TEST_F(CopyFilePartTest, EmptySourceGivesEmptyDest) {
    WriteFile(source_, "");
    EXPECT_EQ(CopyFilePart(source_, dest_, 0, 0), 0);
    EXPECT_TRUE(fs::exists(dest_));
    EXPECT_EQ(ReadFile(dest_), "");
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
    WriteFile(folder / "inside", "kept");
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, folder.string(), 0, 0); }),
              "Cannot create file \"" + folder.string() + "\". Is a directory");
    EXPECT_EQ(ReadFile(folder / "inside"), "kept");

    const std::string underFile = (source_ / "dest.bin").string();
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, underFile, 0, 0); }),
              "Cannot create file \"" + underFile + "\". Not a directory");
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "source.bin"}));
}

TEST_F(CopyFilePartTest, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    WriteFile(dest_, "old");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ErrorOf([&] { CopyFilePart(source_, dest_, 0, 0); }),
              "Cannot create file \"" + dest_.string() + "\". Permission denied");
    EXPECT_EQ(ReadFile(dest_), "old");
}

TEST_F(CopyFilePartTest, ReplacesAReadOnlyOrRunningFileAndKeepsTheSourceMode) {
    // A file in use or without write permission is replaced, not rewritten in place.
    WriteFile(dest_, "old");
    fs::permissions(dest_, fs::perms::owner_read);
    std::ifstream stillOpen(dest_);
    fs::permissions(source_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const mode_t mask = ::umask(022);
    EXPECT_EQ(CopyFilePart(source_, dest_, 0, 0), 150000);
    ::umask(mask);
    EXPECT_EQ(ReadFile(dest_), data_);
    EXPECT_EQ(fs::status(dest_).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::string before;
    std::getline(stillOpen, before);
    EXPECT_EQ(before, "old"); // a reader of the old file still sees it whole
}

} // namespace
} // namespace kelvo
