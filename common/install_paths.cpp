// Where the programs live once installed; the trainer and the setup program agree on it.
#include "install_paths.h"

#include <cstdlib>

namespace kelvo {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Home() {
    std::string home = Env("HOME");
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

std::string WaveFilePath(const std::string& name) {
    return WaveFileFolder() + "/" + name;
}

} // namespace kelvo
