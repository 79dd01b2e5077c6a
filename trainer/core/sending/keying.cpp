// Keying on a clock: key edges in microseconds, and the marks and spaces they make.
#include "sending/keying.h"

#include <cmath>

namespace kelvo {

// Converts between speed and dot length, gives elements their ideal proportions, and lays a list
// of elements out as key edges by adding up their lengths.
KeyTime DotOf(double wpm) {
    return KeyTime{std::llround(1'200'000.0 / wpm)};
}

double WpmOf(KeyTime dot) {
    return dot.count() > 0 ? 1'200'000.0 / static_cast<double>(dot.count()) : 0.0;
}

int IdealDots(ElementKind kind) {
    switch (kind) {
    case ElementKind::Dot:
    case ElementKind::ElementGap:
        return 1;
    case ElementKind::Dash:
    case ElementKind::CharacterGap:
        return 3;
    case ElementKind::WordGap:
        break;
    }
    return 7;
}

Keying KeyingOf(const std::vector<KeyedElement>& elements, KeyTime start) {
    Keying keying;
    KeyTime at = start;
    for (const KeyedElement& element : elements) {
        if (IsMark(element.kind)) {
            keying.push_back({true, at});
            keying.push_back({false, at + element.length});
        }
        // Time stands still until a first mark is placed, so a leading space cannot push the first
        // down edge past `start`.
        if (!keying.empty())
            at += element.length;
    }
    return keying;
}

} // namespace kelvo
