// The folders of this desktop that the deployment uses.
#include "setup_folders.h"

#include "install_paths.h"

#include <QFile>
#include <QStandardPaths>

namespace kelvo {

namespace {

// Encodes the path as the file name bytes that stat, mkdir and unlink take; an empty path stays
// empty.
std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

DeploymentFolders LookUpFolders(const QString& setupFolder) {
    DeploymentFolders folders;
    folders.setupFolder = Local(setupFolder);
    folders.programFolder = ProgramFolder();
    folders.trainerPath = TrainerExecutable();
    folders.waveFolder = WaveFileFolder();
    // Empty when Qt finds no such location; IsFolder then rejects it and no desktop shortcut is
    // made.
    folders.desktopFolder =
        Local(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // If empty, MakeMenuFolder returns early and Run skips the menu shortcut.
    folders.applicationsFolder =
        Local(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    return folders;
}

} // namespace kelvo
