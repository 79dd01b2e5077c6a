// UnitFunc: small text and file helpers shared by the trainer and the setup program.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// Characters of text from position start (counted from 1) through start + count - 1,
// cut at the end of text; empty when start is past the end or count <= 0.
std::u32string MidText(std::u32string_view text, long long start, long long count);

// The first / last n characters of text (all of it when it is shorter).
std::u32string FirstText(std::u32string_view text, std::size_t n);
std::u32string LastText(std::u32string_view text, std::size_t n);

} // namespace kelvo
