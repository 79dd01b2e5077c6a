// Shortcut files: a desktop entry written under a free name (Kelvo.desktop, Kelvo(1).desktop, ...).
#pragma once

#include <string>
#include <vector>

namespace kelvo::shell {

// The requested name with its extension, if any, replaced by ".desktop".
std::string ShortcutFileName(const std::string& linkName);

// "Kelvo.desktop" with counter 2 gives "Kelvo(2).desktop".
std::string NumberedShortcutName(const std::string& fileName, int counter);

// Writes a desktop entry that starts target with the arguments in target's folder, under
// ShortcutFileName(linkName) or, when that is taken, the first free numbered name; a taken
// name is never overwritten. The file gets the run bit. Returns the path written. Throws
// std::runtime_error ("Cannot create file "%s". %s", "Stream write error") when it cannot.
std::string SaveShortcut(const std::string& target, const std::string& linkName,
                         const std::vector<std::string>& arguments);

} // namespace kelvo::shell
