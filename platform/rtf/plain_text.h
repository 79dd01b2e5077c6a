// Plain text files: UTF-16 by its mark, UTF-8 when valid, else Windows-1251; a line a paragraph.
#pragma once

#include "rtf/rich_text.h"

#include <optional>
#include <string_view>

namespace kelvo::rtf {

// The text of data read from its first byte: after a UTF-16 mark (FF FE or FE FF) as
// UTF-16 of that byte order, valid UTF-8 (a BOM is dropped) as UTF-8, anything else as
// Windows-1251. CR LF, LF and CR each end a line. Nothing when the text holds a NUL,
// which no text file does, or when UTF-16 data is cut short or holds a lone surrogate.
std::optional<RichText> ReadPlainText(std::string_view data);

} // namespace kelvo::rtf
