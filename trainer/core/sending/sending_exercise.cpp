// What sending practice asks the learner to key: its modes, where texts come from, the texts.
#include "sending/sending_exercise.h"

#include "practice/practice_draw.h"
#include "sending/named.h"

#include <algorithm>

namespace kelvo {

namespace {

// Turns modes and sources into the names that the history stores and back, and draws what the
// learner is to key. A source is a variant, so each function tests for one kind and takes the
// other as given. SendingTexts draws from one random engine, so every draw shifts what later calls
// get. The table must keep the enumeration's order, since a name's position is its value: "echo"
// at 2 is SendingMode::Echo.
constexpr std::array<std::string_view, 3> kModeNames{"free", "text", "echo"};

} // namespace

std::string_view SendingModeName(SendingMode mode) {
    return NameOf(mode, kModeNames);
}

std::optional<SendingMode> ParseSendingMode(std::string_view name) {
    return ValueNamed<SendingMode>(name, kModeNames);
}

std::string SendingSourceName(const SendingSource& source) {
    if (const auto* list = std::get_if<WordList>(&source))
        return std::string(WordListName(*list));
    return SelectionName(std::get<PracticeSelection>(source));
}

std::optional<SendingSource> ParseSendingSource(std::string_view name) {
    // Word lists are tried first, so a name that both parsers took would be read as a list.
    if (const auto list = ParseWordList(name))
        return *list;
    // Sending practice keys groups of a set, never QSO texts.
    if (const auto selection = ParseSelection(name);
        selection && selection->source == PracticeSource::Groups)
        return *selection;
    return std::nullopt;
}

Layout SourceLayout(const SendingSource& source) {
    if (const auto* list = std::get_if<WordList>(&source))
        return WordListLayout(*list);
    return SetLayout(std::get<PracticeSelection>(source).set);
}

std::u32string SendingTexts::Word(WordList list, std::u32string_view last) {
    const auto words = Words(list);
    // Both bounds are inclusive, hence the - 1; the list must hold at least one word.
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::u32string_view word = words[pick(engine_)];
    // Draws again until the word differs; the size test lets a list of one word repeat instead of
    // looping forever.
    while (word == last && words.size() > 1)
        word = words[pick(engine_)];
    return std::u32string(word);
}

std::vector<std::u32string> SendingTexts::Text(const SendingSource& source, int count) {
    // A count of 0 or less still gives one item.
    count = std::clamp(count, 1, kMostSendingItems);
    // One number from the engine seeds each draw of groups, so successive texts get seeds of their
    // own.
    if (const auto* selection = std::get_if<PracticeSelection>(&source))
        return PracticeDraw(engine_()).Groups(SelectionCharacters(*selection), {}, count,
                                              kSendingGroupLength);
    std::vector<std::u32string> words;
    for (int i = 0; i < count; ++i)
        words.push_back(Word(std::get<WordList>(source), words.empty() ? U"" : words.back()));
    return words;
}

std::u32string SendingTexts::EchoItem(const SendingSource& source, std::u32string_view last) {
    if (const auto* list = std::get_if<WordList>(&source))
        return Word(*list, last);
    const std::u32string characters = SelectionCharacters(std::get<PracticeSelection>(source));
    std::uniform_int_distribution<std::size_t> pick(0, characters.size() - 1);
    std::u32string item(1, characters[pick(engine_)]);
    // The same rule as in Word: a lone character may repeat.
    while (item == last && characters.size() > 1)
        item[0] = characters[pick(engine_)];
    return item;
}

} // namespace kelvo
