// The help text: the 122 lines of the Help window's list, in Russian.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kelvo {

inline constexpr std::size_t kHelpItemCount = 122;

// The list's lines in order, UTF-8, each exactly as the list shows it (trailing blanks
// included). The text is fixed for the life of the program.
std::span<const std::string_view> HelpItems();

} // namespace kelvo
