// Where the programs live once installed; the trainer and the setup program agree on it.
#include "install_paths.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace kelvo {

namespace {

// Derives each path from environment variables read afresh on every call, so nothing is cached and
// no folder is created. The per-user folders hang off HOME unless XDG_DATA_HOME overrides the data
// one. WaveFilePath ties them together, touching the file system only to test whether a candidate
// exists.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Home() {
    std::string home = Env("HOME");
    // Without HOME the paths turn relative to the working directory, as in ./.local/lib/kelvo.
    return home.empty() ? "." : home;
}

} // namespace

std::string ProgramFolder() {
    return Home() + "/.local/lib/kelvo";
}

std::string TrainerExecutable() {
    return ProgramFolder() + "/kelvo";
}

std::string WaveFileFolder() {
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/')
        data = Home() + "/.local/share";
    return data + "/kelvo";
}

std::vector<std::string> SystemDataFolders() {
    std::string list = Env("XDG_DATA_DIRS");
    if (list.empty())
        list = "/usr/local/share:/usr/share";
    std::vector<std::string> folders;
    std::istringstream entries(list);
    // "/a::b:/c" yields /a and /c; a list of relative entries alone yields nothing, not the
    // defaults.
    for (std::string folder; std::getline(entries, folder, ':');)
        if (!folder.empty() && folder.front() == '/')
            folders.push_back(folder);
    return folders;
}

std::string WaveFilePath(const std::string& name) {
    const auto exists = [](const std::string& path) {
        // With an error_code, a folder that cannot be read counts as a miss instead of throwing.
        std::error_code error;
        return std::filesystem::exists(path, error);
    };
    const std::string user = WaveFileFolder() + "/" + name;
    if (exists(user))
        return user;
    for (const std::string& folder : SystemDataFolders())
        if (const std::string system = folder + "/kelvo/" + name; exists(system))
            return system;
    return user;
}

} // namespace kelvo
