// Keying on a clock: key edges in microseconds, and the marks and spaces they make.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace kelvo {

// Every time of sending practice: microseconds on one monotonic clock (the window's
// steady clock, a test's virtual one). Microseconds, not samples, so the keyer, the
// decoder and the history do not depend on the device's rate; the sidetone converts.
using KeyTime = std::chrono::microseconds;

// The key going down (a mark starts) or up (a mark ends) at a time.
struct KeyEdge {
    bool down;
    KeyTime at;

    bool operator==(const KeyEdge&) const = default;
};

// A keying: its edges in time order, down and up in turn, starting with a down.
using Keying = std::vector<KeyEdge>;

// The dot of a speed in words per minute ("PARIS " is 50 dots): 1.2 s / wpm.
KeyTime DotOf(double wpm);
// The speed whose dot this is.
double WpmOf(KeyTime dot);

// What an element of a keying is: a mark or a space, with its meaning in the code.
enum class ElementKind : std::uint8_t { Dot, Dash, ElementGap, CharacterGap, WordGap };

inline bool IsMark(ElementKind kind) {
    return kind == ElementKind::Dot || kind == ElementKind::Dash;
}

// Its length in dots in ideal sending: 1, 3, 1, 3, 7.
int IdealDots(ElementKind kind);

// One mark or space of a keying, as long as it was.
struct KeyedElement {
    ElementKind kind;
    KeyTime length;

    bool operator==(const KeyedElement&) const = default;
};

// The keying those elements make, its first mark starting at `start`. Spaces before the
// first mark are left out.
Keying KeyingOf(const std::vector<KeyedElement>& elements, KeyTime start = KeyTime{0});

} // namespace kelvo
