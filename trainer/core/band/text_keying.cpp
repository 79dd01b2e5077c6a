// A text keyed at a speed.
#include "band/text_keying.h"

#include "practice/practice_lessons.h"

#include <cmath>

namespace kelvo::band {

Keying TextKeying(std::u32string_view text, double wpm, int sampleRate, std::int64_t start,
                  std::int64_t* end) {
    const double dot = 1.2 / wpm * sampleRate;
    Keying marks;
    double at = static_cast<double>(start);
    bool gapOpen = false; // a character has been keyed and its closing gap is due
    for (char32_t c : text) {
        const auto sign = c == U' ' ? std::nullopt : SelectionSign(kQsoSelection, c);
        if (!sign || sign->size() == 0) {
            if (gapOpen)
                at += 4 * dot; // the three of a character's gap grow to a word's seven
            gapOpen = false;
            continue;
        }
        for (std::size_t i = 0; i < sign->size(); ++i) {
            const double length = (sign->isDash(i) ? 3 : 1) * dot;
            const auto from = std::llround(at);
            marks.push_back({from, std::llround(at + length) - from});
            at += length + dot;
        }
        at += 2 * dot;
        gapOpen = true;
    }
    if (end)
        *end = std::llround(at);
    return marks;
}

} // namespace kelvo::band
