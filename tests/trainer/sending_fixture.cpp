// Keyings made for sending-practice tests: a text keyed at a speed, each element varied.
#include "sending_fixture.h"

#include "layout_signs.h"

#include <cmath>

namespace kelvo::test {

std::vector<KeyedElement> KeyText(std::u32string_view text, Layout layout, const Sender& sender) {
    std::mt19937 engine(sender.seed);
    std::uniform_real_distribution<double> stray(1.0 - sender.stray, 1.0 + sender.stray);
    std::vector<KeyedElement> elements;
    auto add = [&](ElementKind kind, KeyTime dot) {
        const double length = IdealDots(kind) * static_cast<double>(dot.count()) * stray(engine);
        elements.push_back({kind, KeyTime{std::llround(length)}});
    };
    bool wordEnds = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const KeyTime dot =
            i >= sender.changeAt
                ? KeyTime{std::llround(static_cast<double>(sender.dot.count()) * sender.changeFactor)}
                : sender.dot;
        if (text[i] == U' ') {
            wordEnds = true;
            continue;
        }
        const auto sign = SignOf(text[i], layout);
        if (!sign)
            continue;
        if (!elements.empty())
            add(wordEnds ? ElementKind::WordGap : ElementKind::CharacterGap, dot);
        wordEnds = false;
        for (std::size_t e = 0; e < sign->size(); ++e) {
            if (e > 0)
                add(ElementKind::ElementGap, dot);
            add(sign->isDash(e) ? ElementKind::Dash : ElementKind::Dot, dot);
        }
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
