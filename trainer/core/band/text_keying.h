// A text keyed at a speed, as another station on the band sends it.
#pragma once

#include "band/keyed_mark.h"

#include <cstdint>
#include <string_view>

namespace kelvo::band {

// The marks of the text's Latin letters, digits and signs at `wpm` (PARIS: a dot of
// 1.2/wpm s, a dash of three, gaps of one, three and seven), from `start`; characters
// without a sign count as blanks. Returns where the last gap ends through `end`.
Keying TextKeying(std::u32string_view text, double wpm, int sampleRate, std::int64_t start,
                  std::int64_t* end = nullptr);

} // namespace kelvo::band
