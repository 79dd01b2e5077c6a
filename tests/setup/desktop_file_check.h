// Test helpers that read desktop entries back the way a launcher does, and validate them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::test {

// The keys of the [Desktop Entry] group with their values as written (still escaped).
std::map<std::string, std::string> ReadDesktopEntry(const std::string& path);

// A string value with its escapes undone.
std::string UnescapeString(const std::string& value);

// The program and arguments an Exec value stands for: string escapes undone, then the
// arguments split and unquoted, "%%" made "%".
std::vector<std::string> ExecArguments(const std::string& value);

// What desktop-file-validate says of the file ("" when it is content), or nothing when
// the tool is not installed.
std::optional<std::string> ValidateDesktopFile(const std::string& path);

} // namespace kelvo::test
