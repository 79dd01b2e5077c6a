// The setup's deployment: payload copied into place, shortcuts made, payload removed.
#include "deployment.h"

#include "UnitFunc.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

constexpr const char* kShortcutName = "/Kelvo.desktop";
constexpr const char* kMenuFolder = "/Kelvo";

struct PayloadRow {
    const char* payload;
    const char* toneFile; // nullptr: the trainer
    int progress;
};

constexpr PayloadRow kPayload[] = {
    {"/12345670.ke_", nullptr, 30},        {"/12345671.ke_", "/ringin1.wav", 40},
    {"/12345672.ke_", "/ringin2.wav", 50}, {"/12345674.ke_", "/ringin4.wav", 60},
    {"/12345678.ke_", "/ringin8.wav", 70},
};

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Whoever may read the trainer may also run it, whatever mode the payload came with.
void MakeRunnable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 ||
        ::chmod(path.c_str(), (info.st_mode & 07777) | S_IXUSR | ((info.st_mode & 044) >> 2)) != 0)
        throw std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(errno));
}

} // namespace

std::string InOutErrorText(int error) {
    switch (error) {
    case ENOENT:
        return "File not found";
    case ENAMETOOLONG:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(error);
    }
}

Deployment::Deployment(DeploymentFolders folders, Progress progress, ShortcutMaker createShortcut)
    : folders_(std::move(folders)), progress_(std::move(progress)),
      createShortcut_(std::move(createShortcut)) {}

void Deployment::Run(bool desktopShortcut) const {
    progress_(10);
    MakeFolders();
    progress_(20);
    CopyPayload();
    if (desktopShortcut)
        MakeDesktopShortcut();
    progress_(80);
    const std::string menuFolder = MakeMenuFolder();
    progress_(90);
    if (!menuFolder.empty())
        ReplaceShortcut(menuFolder);
    progress_(100);
    RemovePayload();
}

void Deployment::MakeFolders() const {
    // A folder that cannot be made shows up as the copy into it failing.
    std::error_code ignored;
    std::filesystem::create_directories(folders_.programFolder, ignored);
    std::filesystem::create_directories(folders_.waveFolder, ignored);
}

void Deployment::CopyPayload() const {
    for (const PayloadRow& row : kPayload) {
        const std::string dest =
            row.toneFile ? folders_.waveFolder + row.toneFile : folders_.trainerPath;
        CopyFilePart(folders_.setupFolder + row.payload, dest, 0, 0);
        if (!row.toneFile)
            MakeRunnable(dest);
        progress_(row.progress);
    }
}

void Deployment::MakeDesktopShortcut() const {
    // A desktop that does not exist is not made: this user has chosen to have none.
    if (IsFolder(folders_.desktopFolder))
        ReplaceShortcut(folders_.desktopFolder);
}

std::string Deployment::MakeMenuFolder() const {
    if (folders_.applicationsFolder.empty())
        return "";
    // The menus read this folder, so it is made when missing; whether that worked shows
    // when its subfolder is made.
    std::error_code ignored;
    std::filesystem::create_directories(folders_.applicationsFolder, ignored);
    const std::string folder = folders_.applicationsFolder + kMenuFolder;
    if (!IsFolder(folder) && ::mkdir(folder.c_str(), 0777) != 0)
        throw std::runtime_error(InOutErrorText(errno));
    return folder;
}

void Deployment::ReplaceShortcut(const std::string& folder) const {
    const std::string link = folder + kShortcutName;
    if (Exists(link))
        ::unlink(link.c_str()); // one that stays is numbered around by the shortcut maker
    createShortcut_(folders_.trainerPath, link, "");
}

void Deployment::RemovePayload() const {
    for (const PayloadRow& row : kPayload)
        ::unlink((folders_.setupFolder + row.payload).c_str()); // one that stays is no harm
}

} // namespace kelvo
