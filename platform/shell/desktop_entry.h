// Desktop entries (freedesktop.org): the text of a launcher that starts a program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::shell {

struct DesktopEntry {
    std::string name;                   // shown under the icon and in menus
    std::string program;                // full path of the program to start
    std::vector<std::string> arguments; // passed to it as they are
    std::string workingFolder;          // where it starts
};

// A value of type string: backslash, newline, tab, return and a leading blank escaped.
std::string EscapeString(std::string_view value);

// One argument of the Exec key: quoted when it holds a reserved character, a literal "%"
// doubled, then escaped as a string, so that a launcher passes exactly `argument`.
std::string ExecArgument(std::string_view argument);

// The whole file, group header and keys, each line ending in a newline.
std::string DesktopEntryText(const DesktopEntry& entry);

} // namespace kelvo::shell
