// Files in tests without Qt: a scratch folder, whole contents read and written.
#pragma once

#include <filesystem>
#include <string>

namespace kelvo::test {

// The whole file; "" when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);

// Writes the whole file, replacing what it held.
void WriteFileText(const std::filesystem::path& path, const std::string& data);

// A new empty folder under the temporary folder, removed with all it holds (whatever
// modes a test left on it) when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace kelvo::test
