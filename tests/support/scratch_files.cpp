// Files in tests without Qt: a scratch folder, whole contents read and written.
#include "scratch_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

namespace kelvo::test {

namespace fs = std::filesystem;

// Reads and writes whole files as raw bytes, and ties a uniquely named folder to the life of an
// object: the constructor makes it, the destructor restores the owner's rights and deletes it.
std::string ReadFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileText(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder in " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // A folder is visited before its contents, so rights added here come in time.
    for (const auto& entry : fs::recursive_directory_iterator(path_, error))
        if (entry.is_directory(error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

} // namespace kelvo::test
