// The signs of a layout both ways: the sign a character is sent with, and what a sign reads as.
#include "sending/layout_signs.h"

#include "practice/practice_lessons.h"

namespace kelvo {

namespace {

char32_t Capital(char32_t c) {
    if (c >= U'a' && c <= U'z')
        return c - (U'a' - U'A');
    if (c >= U'а' && c <= U'я')
        return c - (U'а' - U'А');
    return c;
}

char32_t CharacterIn(const CodeBookEntry& entry, Layout layout) {
    return Capital(layout == Layout::Lat ? entry.latin : entry.russian);
}

} // namespace

std::optional<Sign> SignOf(char32_t c, Layout layout) {
    c = Capital(c);
    if (c == 0)
        return std::nullopt;
    for (const CodeBookEntry& entry : CodeBook::Entries())
        if (CharacterIn(entry, layout) == c)
            return entry.signFor(layout);
    return std::nullopt;
}

std::optional<char32_t> CharacterOf(std::string_view code, Layout layout) {
    std::optional<char32_t> found;
    for (const CodeBookEntry& entry : CodeBook::Entries()) {
        const Sign sign = entry.signFor(layout);
        if (sign.code.empty() || sign.code != code)
            continue;
        const char32_t c = CharacterIn(entry, layout);
        // Of Ь and Ъ the one copy practice takes both for.
        if (HeardAs(c) == c)
            return c;
        found = found.value_or(c);
    }
    return found;
}

char32_t ReadBackAs(char32_t c, Layout layout) {
    const auto sign = SignOf(c, layout);
    return sign ? *CharacterOf(sign->code, layout) : c;
}

} // namespace kelvo
