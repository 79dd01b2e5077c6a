// Keyings made for sending-practice tests: a text keyed at a speed, each element varied.
#pragma once

#include "code/code_book.h"
#include "sending/keying.h"

#include <cstdint>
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

} // namespace kelvo::test
