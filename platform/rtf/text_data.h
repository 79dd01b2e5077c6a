// The bytes of a text file as the editor's content: RTF when they are RTF, else plain text.
#pragma once

#include "rtf/rich_text.h"

#include <string_view>

namespace kelvo::rtf {

// Throws std::runtime_error "Failed to Load Stream" when the data is neither.
RichText ReadTextData(std::string_view data);

} // namespace kelvo::rtf
