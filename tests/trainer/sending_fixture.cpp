// Keyings made for sending-practice tests: a text keyed at a speed, each element varied.
#include "sending_fixture.h"

#include "sending/layout_signs.h"
#include "sending/timing_analysis.h"

#include <cmath>

namespace kelvo::test {

std::vector<KeyedElement> KeyText(std::u32string_view text, Layout layout, const Sender& sender) {
    std::mt19937 engine(sender.seed);
    std::uniform_real_distribution<double> stray(1.0 - sender.stray, 1.0 + sender.stray);
    std::vector<KeyedElement> elements = IdealElements(text, layout, sender.dot);
    std::size_t character = 0;
    for (KeyedElement& e : elements) {
        character += e.kind == ElementKind::CharacterGap || e.kind == ElementKind::WordGap;
        const double factor = character >= sender.changeAt ? sender.changeFactor : 1.0;
        e.length =
            KeyTime{std::llround(static_cast<double>(e.length.count()) * factor * stray(engine))};
    }
    return elements;
}

std::u32string ReadBack(std::u32string_view text, Layout layout) {
    std::u32string out;
    for (char32_t c : text)
        if (c == U' ' || SignOf(c, layout))
            out += c == U' ' ? c : ReadBackAs(c, layout);
    return out;
}

} // namespace kelvo::test
