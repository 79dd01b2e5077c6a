// Opening and saving the trainer's text files.
#pragma once

#include "rtf/rich_text.h"

#include <QString>

namespace kelvo::rtf {

// Reads the file as RTF, or as plain text when it is not RTF. Throws std::runtime_error
// with "Cannot open file "%s". %s" or "Failed to Load Stream".
RichText LoadTextFile(const QString& path);

// Writes the text as an RTF document, all or nothing: a failed save leaves the old file as
// it was. In a folder that takes no new file, an existing file the user may write is
// written in place, and a failure halfway (a full disk) writes its old bytes back. Throws
// std::runtime_error with "Cannot create file "%s". %s" or "Failed to Save Stream".
void SaveTextFile(const QString& path, const RichText& text);

} // namespace kelvo::rtf
