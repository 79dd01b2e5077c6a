// Writes the editor's content as an RTF document.
#pragma once

#include "rtf/rich_text.h"

#include <string>

namespace kelvo::rtf {

// A complete RTF document in Windows-1251 (\ansicpg1251): characters of that code page
// as \'hh, all others as \uN?, one \par after every paragraph, and bold, italic,
// underline and font size.
std::string WriteRtf(const RichText& text);

} // namespace kelvo::rtf
