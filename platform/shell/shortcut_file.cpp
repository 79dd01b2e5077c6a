// Shortcut files: a desktop entry written under a free name (Kelvo.desktop, Kelvo(1).desktop, ...).
#include "shell/shortcut_file.h"

#include "shell/desktop_entry.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace kelvo::shell {

namespace {

// Builds a launcher's text in memory first, then claims a file name and writes the text to it.
// SaveShortcut derives the name with ShortcutFileName, fills a DesktopEntry from the target's path
// and tries numbered names until the kernel creates one. The functions share no state, and a
// failure to create or write is thrown as std::runtime_error.
constexpr std::string_view kExtension = ".desktop";

std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Writes all of text; false with errno set when it cannot.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    // write() may take just part of the text, so each round continues after the bytes already
    // accepted; an interrupted call is repeated.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string ShortcutFileName(const std::string& linkName) {
    const std::size_t dot = linkName.rfind('.');
    // A dot in a folder's name is not an extension: "apps.d/Kelvo" becomes "apps.d/Kelvo.desktop".
    if (dot != std::string::npos && dot >= NameStart(linkName))
        return linkName.substr(0, dot) + std::string(kExtension);
    return linkName + std::string(kExtension);
}

std::string NumberedShortcutName(const std::string& fileName, int counter) {
    // fileName must already end in ".desktop", as ShortcutFileName ensures: the last 8 characters
    // are cut off unchecked.
    const std::string stem = fileName.substr(0, fileName.size() - kExtension.size());
    return stem + "(" + std::to_string(counter) + ")" + std::string(kExtension);
}

std::string SaveShortcut(const std::string& target, const std::string& linkName,
                         const std::vector<std::string>& arguments) {
    const std::string fileName = ShortcutFileName(linkName);
    DesktopEntry entry;
    // For "/home/u/Kelvo.desktop" the name starts at 8, and 21 - 8 - 8 = 5 characters give
    // "Kelvo".
    entry.name = fileName.substr(NameStart(fileName),
                                 fileName.size() - NameStart(fileName) - kExtension.size());
    // A link name such as ".lnk" leaves nothing before the extension, so the program's file name
    // is shown instead.
    if (entry.name.empty())
        entry.name = target.substr(NameStart(target));
    entry.program = target;
    entry.arguments = arguments;
    // Keeps the trailing slash: "/opt/kelvo/run" gives "/opt/kelvo/". A target without a slash
    // gives an empty folder.
    entry.workingFolder = target.substr(0, NameStart(target));
    const std::string text = DesktopEntryText(entry);

    // Creating with O_EXCL both finds the first free name and never replaces a file.
    for (int counter = 0; counter < INT_MAX; ++counter) {
        const std::string path = counter == 0 ? fileName : NumberedShortcutName(fileName, counter);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            throw std::runtime_error("Cannot create file \"" + path + "\". " +
                                     std::strerror(errno));
        const bool written = WriteAll(fd, text);
        // close() comes first in the test so that the descriptor is released even after a failed
        // write. It can also report a write error itself; either way the partial file is removed.
        if (::close(fd) != 0 || !written) {
            ::unlink(path.c_str());
            throw std::runtime_error("Stream write error");
        }
        return path;
    }
    throw std::runtime_error("Cannot create file \"" + fileName + "\". " + std::strerror(EEXIST));
}

} // namespace kelvo::shell
