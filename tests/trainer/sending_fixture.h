// Keyings made for sending-practice tests: a text keyed at a speed, each element varied.
#pragma once

#include "code/code_book.h"
#include "sending/keying.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace kelvo {

// Edges as test failures print them: "down@1000us".
inline void PrintTo(const KeyEdge& edge, std::ostream* out) {
    *out << (edge.down ? "down@" : "up@") << edge.at.count() << "us";
}

} // namespace kelvo

namespace kelvo::test {

// How a synthetic sender keys: its dot, how far each mark and space strays (a
// fraction, uniformly either way), and from which character on the dot is scaled.
struct Sender {
    KeyTime dot{80'000};
    double stray = 0.0;
    std::uint32_t seed = 1;
    std::size_t changeAt = SIZE_MAX; // counting the characters keyed, blanks not
    double changeFactor = 1.0;       // the dot is multiplied by it from there
};

// The marks and spaces of the text, in the layout, as the sender keys them. Blanks make
// word gaps; characters the layout cannot send are left out.
std::vector<KeyedElement> KeyText(std::u32string_view text, Layout layout, const Sender& sender);

// The characters of the text the layout can send, read back as the layout reads their
// signs, blanks kept.
std::u32string ReadBack(std::u32string_view text, Layout layout);

// A key's tone as a sound input hears it: each mark of the keying rises and falls over 5 ms
// inside its length (its half-way points 2.5 ms inside), and white noise, when asked for,
// makes the S/N in 2500 Hz, as the band's S/N is given. Sample n lies at n / rate from
// the keying's zero; the sound lasts until `end`.
struct ToneSound {
    int rate = 48000;
    double pitchHz = 700;
    float amplitude = 0.4f;
    std::optional<double> snrDb;
    std::uint32_t seed = 7;
};
std::vector<float> KeyedSound(const Keying& keying, KeyTime end, const ToneSound& tone);

} // namespace kelvo::test
