// UnitFunc: small text and file helpers shared by the trainer and the setup program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

// Characters of text from position start (counted from 1) through start + count - 1,
// cut at the end of text; empty when start is past the end or count <= 0.
std::u32string MidText(std::u32string_view text, long long start, long long count);

// The first / last n characters of text (all of it when it is shorter).
std::u32string FirstText(std::u32string_view text, std::size_t n);
std::u32string LastText(std::u32string_view text, std::size_t n);

// Copies Count bytes of Source, from Offset on, into Dest and returns the number of bytes
// copied. Count 0 copies the whole of Source from its first byte and disregards Offset.
// Dest is written beside itself under a temporary name and renamed into place, so it is
// either replaced whole or left as it was; it gets Source's permission bits (less the
// umask). Throws std::runtime_error: "Cannot open file "<Source>". <reason>",
// "Cannot create file "<Dest>". <reason>", "Stream read error" (also when Source holds
// fewer than Count bytes from Offset, or Offset or Count is negative), "Stream write error".
std::int64_t CopyFilePart(const std::string& Source, const std::string& Dest, std::int32_t Offset,
                          std::int32_t Count);

} // namespace kelvo
