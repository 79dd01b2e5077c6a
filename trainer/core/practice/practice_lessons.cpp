// What copy practice draws from: the three character sets and the lessons of a course, or
// the words of QSO texts.
#include "practice/practice_lessons.h"

#include <charconv>

namespace kelvo {

namespace {

// The customary Koch order, K M R S U A P T L O W I . N J E F 0 Y , V G 5 / Q 9 Z H 3 8 B ?
// 4 2 7 C 1 D 6 X, kept to the letters: the Latin set holds only A to Z.
constexpr std::u32string_view kLatinOrder = U"KMRSUAPTLOWINJEFYVGQZHBCDX";

// All dots and all dashes first, then the two that differ from both in three places;
// every digit after these is one element away from one already learnt, so they come in
// mirrored pairs.
constexpr std::u32string_view kDigitOrder = U"5038162749";

// Opposite rhythms first (--- and ..., -.- and .-., -- and .., -. and .-), then the long
// all-dash and all-dot signs, then the rest from the most to the least distinct; the
// one-element Т and Е late, as they are the easiest to hear, and Ъ last: it sounds as Ь.
constexpr std::u32string_view kRussianOrder = U"ОСКРМИНАШХЦЯДУГВЛФБЖЗЩПЙЫЧЮЭТЕЬЪ";

constexpr std::string_view kLessonWord = " lesson ";

// Every character a QSO text holds, in the order the progress chart shows them.
constexpr std::u32string_view kQsoCharacters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
constexpr std::string_view kQsoName = "QSO";

} // namespace

std::u32string_view LessonOrder(PracticeSet set) {
    switch (set) {
    case PracticeSet::Num:
        return kDigitOrder;
    case PracticeSet::Lat:
        return kLatinOrder;
    case PracticeSet::Rus:
        break;
    }
    return kRussianOrder;
}

int LastLesson(PracticeSet set) {
    return static_cast<int>(LessonOrder(set).size()) - 1;
}

std::u32string SelectionCharacters(const PracticeSelection& selection) {
    if (selection.source == PracticeSource::Qso)
        return std::u32string(kQsoCharacters);
    const std::u32string_view order = LessonOrder(selection.set);
    if (selection.lesson <= 0)
        return std::u32string(order);
    return std::u32string(order.substr(0, static_cast<std::size_t>(selection.lesson) + 1));
}

std::string_view SetName(PracticeSet set) {
    switch (set) {
    case PracticeSet::Num:
        return "Num";
    case PracticeSet::Lat:
        return "Lat";
    case PracticeSet::Rus:
        break;
    }
    return "Rus";
}

std::string SelectionName(const PracticeSelection& selection) {
    if (selection.source == PracticeSource::Qso)
        return std::string(kQsoName);
    std::string name(SetName(selection.set));
    if (selection.lesson > 0)
        name += std::string(kLessonWord) + std::to_string(selection.lesson);
    return name;
}

std::optional<PracticeSelection> ParseSelection(std::string_view name) {
    if (name == kQsoName)
        return kQsoSelection;
    for (PracticeSet set : {PracticeSet::Num, PracticeSet::Lat, PracticeSet::Rus}) {
        const std::string_view setName = SetName(set);
        if (!name.starts_with(setName))
            continue;
        std::string_view rest = name.substr(setName.size());
        if (rest.empty())
            return PracticeSelection{set, 0};
        if (!rest.starts_with(kLessonWord))
            return std::nullopt;
        rest.remove_prefix(kLessonWord.size());
        int lesson = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), lesson);
        if (error != std::errc() || end != rest.data() + rest.size() || lesson < 1 ||
            lesson > LastLesson(set))
            return std::nullopt;
        return PracticeSelection{set, lesson};
    }
    return std::nullopt;
}

Layout SetLayout(PracticeSet set) {
    return set == PracticeSet::Rus ? Layout::Rus : Layout::Lat;
}

std::optional<Sign> PracticeSign(PracticeSet set, char32_t c) {
    // The training's own mapping from a character code to its key: the same signs the
    // main window's training sounds.
    const std::int32_t code = set == PracticeSet::Rus ? 192 + static_cast<std::int32_t>(c - U'А')
                                                      : static_cast<std::int32_t>(c);
    if (set == PracticeSet::Rus && (c < U'А' || c > U'Я'))
        return std::nullopt;
    const auto character = TrainingCharacterFor(set, code);
    if (!character)
        return std::nullopt;
    return CodeBook::Entry(character->button).signFor(SetLayout(set));
}

std::optional<Sign> SelectionSign(const PracticeSelection& selection, char32_t c) {
    if (selection.source == PracticeSource::Groups)
        return PracticeSign(selection.set, c);
    if (c == 0 || kQsoCharacters.find(c) == std::u32string_view::npos)
        return std::nullopt;
    // The Latin set holds only the letters; digits and "/" are keyed from their buttons
    // in the Latin layout, as the main window sounds them.
    for (const CodeBookEntry& entry : CodeBook::Entries())
        if (entry.latin == c && entry.latinSign.size() > 0)
            return entry.latinSign;
    return std::nullopt;
}

char32_t HeardAs(char32_t c) {
    if (c >= U'a' && c <= U'z')
        c -= U'a' - U'A';
    else if (c >= U'а' && c <= U'я')
        c -= U'а' - U'А';
    else if (c == U'ё' || c == U'Ё')
        c = U'Е'; // not sent, but typed for Е by many
    if (c == U'Ъ')
        c = U'Ь';
    return c;
}

} // namespace kelvo
