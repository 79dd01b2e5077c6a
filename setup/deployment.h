// The setup's deployment: payload copied into place, shortcuts made, payload removed.
#pragma once

#include <functional>
#include <string>

namespace kelvo {

// Where the deployment reads and writes. An empty shell folder means there is none.
struct DeploymentFolders {
    std::string setupFolder;        // holds the five payload files
    std::string programFolder;      // receives the trainer
    std::string trainerPath;        // the trainer's installed file, in programFolder
    std::string waveFolder;         // receives the four tone files
    std::string desktopFolder;      // the user's desktop
    std::string applicationsFolder; // the menus' programs folder; the "Kelvo" subfolder goes here
};

class Deployment {
public:
    // Told each new position of the progress, 10 to 100.
    using Progress = std::function<void(int position)>;
    // Writes a shortcut to target as linkName (the name rules are the callee's).
    using ShortcutMaker = std::function<void(const std::string& target, const std::string& linkName,
                                             const std::string& arguments)>;

    Deployment(DeploymentFolders folders, Progress progress, ShortcutMaker createShortcut);

    // Runs every step in order; a failure throws std::runtime_error and ends it there,
    // leaving what was done before in place.
    void Run(bool desktopShortcut) const;

private:
    void MakeFolders() const;
    void CopyPayload() const;
    void MakeDesktopShortcut() const;
    // The "Kelvo" subfolder of the programs folder, made if missing; "" when there is none.
    std::string MakeMenuFolder() const;
    void RemovePayload() const;
    void ReplaceShortcut(const std::string& folder) const;

    DeploymentFolders folders_;
    Progress progress_;
    ShortcutMaker createShortcut_;
};

// The platform's text for a failed folder operation: "File access denied", ...,
// otherwise "I/O error <code>".
std::string InOutErrorText(int error);

} // namespace kelvo
