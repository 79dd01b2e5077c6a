// Reads RTF documents as word processors write them, keeping text and basic formatting.
#pragma once

#include "rtf/rich_text.h"

#include <optional>
#include <string_view>

namespace kelvo::rtf {

// Data is RTF when it starts with "{\rtf", after optional whitespace.
bool IsRtf(std::string_view data);

// The text of an RTF document with bold, italic, underline and font size. Damaged
// documents give what can be read of them. Nothing when the data is not RTF: it does not
// start like RTF, or it holds a NUL byte outside binary data, which RTF never does.
std::optional<RichText> ReadRtf(std::string_view data);

} // namespace kelvo::rtf
