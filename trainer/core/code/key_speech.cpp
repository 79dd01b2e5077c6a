// What a screen reader says for a sign key and for a sign: names and descriptions in words.
#include "code/key_speech.h"

#include "history/history_file.h"

namespace kelvo {

// Blanks go between elements only, so callers can add punctuation directly. An empty sign gives an
// empty string.
std::string SignWords(Sign sign) {
    std::string words;
    for (std::size_t i = 0; i < sign.size(); ++i) {
        if (i > 0)
            words += ' ';
        words += sign.isDash(i) ? "dash" : "dot";
    }
    return words;
}

// The list covers the marks in the code book; a mark added there needs a row here, or it is passed
// on as the bare character.
std::string SpokenCharacter(char32_t c) {
    constexpr struct {
        char32_t mark;
        const char* words;
    } kMarks[] = {
        {U'!', "exclamation mark"},
        {U'"', "quotation mark"},
        {U'№', "numero sign"},
        {U';', "semicolon"},
        {U':', "colon"},
        {U'?', "question mark"},
        {U'(', "left parenthesis"},
        {U')', "right parenthesis"},
        {U'-', "hyphen"},
        {U'\'', "apostrophe"},
        {U'\\', "backslash"},
        {U',', "comma"},
        {U'.', "full stop"},
        {U'/', "slash"},
    };
    for (const auto& m : kMarks)
        if (m.mark == c)
            return m.words;
    return ToUtf8({&c, 1});
}

std::string LayoutWord(Layout layout) {
    return layout == Layout::Lat ? "Latin" : "Russian";
}

// Shared and Russian-only keys return from the switch; paired keys leave it for the last return.
// BA in Lat gives the name "A" and the description "dot dash. In the Russian layout: ф".
KeySpeech SpeechFor(Key key, Layout layout) {
    const CodeBookEntry& e = CodeBook::Entry(key);
    const Layout other = layout == Layout::Lat ? Layout::Rus : Layout::Lat;
    auto characterIn = [&e](Layout l) { return l == Layout::Lat ? e.latin : e.russian; };
    switch (e.group) {
    case ButtonGroup::SharedSign:
        return {SpokenCharacter(e.latin), SignWords(e.latinSign) + ". The same in both layouts"};
    case ButtonGroup::RussianOnly:
        // The name stays the Russian character even in Lat, since e.latin is 0 for these keys and
        // has nothing to speak.
        if (layout == Layout::Lat)
            return {SpokenCharacter(e.russian),
                    "Sounds only in the Russian layout, as " + SignWords(e.russianSign)};
        return {SpokenCharacter(e.russian), SignWords(e.russianSign) + ". Russian layout only"};
    case ButtonGroup::Paired:
        break;
    }
    return {SpokenCharacter(characterIn(layout)),
            SignWords(e.signFor(layout)) + ". In the " + LayoutWord(other) +
                " layout: " + SpokenCharacter(characterIn(other))};
}

std::string SoundedSignSpeech(Key key, Layout layout) {
    const CodeBookEntry& e = CodeBook::Entry(key);
    const Sign sign = e.signFor(layout);
    // Must come before the character is chosen: Bpp in Lat has no sign and a latin of 0. In Rus it
    // gives "х: dot dot dot dot".
    if (sign.size() == 0)
        return {};
    return SpokenCharacter(layout == Layout::Lat ? e.latin : e.russian) + ": " + SignWords(sign);
}

} // namespace kelvo
