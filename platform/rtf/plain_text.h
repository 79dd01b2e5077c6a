// Plain text files: UTF-8 when valid, else Windows-1251; every line is a paragraph.
#pragma once

#include "rtf/rich_text.h"

#include <optional>
#include <string_view>

namespace kelvo::rtf {

// The text of data read from its first byte: valid UTF-8 (a BOM is dropped) as UTF-8,
// anything else as Windows-1251. CR LF, LF and CR each end a line. Nothing when the data
// holds a NUL byte, which no text file does.
std::optional<RichText> ReadPlainText(std::string_view data);

} // namespace kelvo::rtf
