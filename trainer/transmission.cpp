// Sounding the editor's whole text, character by character, through the sign buttons.
#include "transmission.h"

#include "UnitFunc.h"

namespace kelvo {

namespace {

// The punctuation the Russian layout puts on a digit key: that key's Russian character.
std::optional<Key> DigitKeyPunctuation(char32_t c) {
    for (const CodeBookEntry& e : CodeBook::Entries())
        if (e.group == ButtonGroup::Paired && e.latin >= U'0' && e.latin <= U'9' && e.russian == c)
            return e.key;
    return std::nullopt;
}

} // namespace

std::optional<TransmissionEntry> FindTransmissionEntry(char32_t c) {
    if (c == U' ')
        return TransmissionEntry{std::nullopt, std::nullopt};
    if (c >= U'A' && c <= U'Z')
        return TransmissionEntry{Layout::Lat, CodeBook::LetterKey(static_cast<int>(c - U'A'))};
    if (c >= U'a' && c <= U'z')
        return TransmissionEntry{Layout::Lat, CodeBook::LetterKey(static_cast<int>(c - U'a'))};
    if (c >= U'0' && c <= U'9')
        return TransmissionEntry{Layout::Lat, CodeBook::DigitKey(static_cast<int>(c - U'0'))};
    if (const auto key = CodeBook::RussianLetterKey(c))
        return TransmissionEntry{Layout::Rus, *key};
    if (const auto key = DigitKeyPunctuation(c))
        return TransmissionEntry{Layout::Rus, *key};
    switch (c) {
    case U',':
        return TransmissionEntry{Layout::Lat, Key::Bmm};
    case U'.':
        return TransmissionEntry{Layout::Lat, Key::Bmmm};
    // Shared-sign buttons sound alike in both layouts: the layout stays as it is.
    case U'/':
        return TransmissionEntry{std::nullopt, Key::Bmmmm};
    case U'\\':
        return TransmissionEntry{std::nullopt, Key::Bllll};
    case U'-':
        return TransmissionEntry{std::nullopt, Key::B_};
    default:
        return std::nullopt;
    }
}

void Transmission::TransmitText() {
    if (host_.editorTextLength() < 2) {
        host_.reportTooShort(kTooShortMessage);
        return;
    }
    KeyerState& state = keyer_.state();
    state.ShowSigns = 0;
    // Pictures come back however the walk ends; otherwise an error in the middle
    // (no tone file open) would leave the trainer silent-picture until "blank" is hit.
    struct RestoreShowSigns {
        KeyerState& state;
        ~RestoreShowSigns() { state.ShowSigns = 1; }
    } restore{state};

    const std::size_t n = host_.walkedText().size();
    for (std::size_t p = 1; p <= n; ++p) {
        const std::u32string c = MidText(host_.walkedText(), static_cast<long long>(p), 1);
        if (c.empty())
            continue; // the text became shorter: nothing here
        const auto entry = FindTransmissionEntry(c.front());
        if (!entry)
            continue;
        if (entry->layout)
            host_.setLayout(*entry->layout);
        if (entry->button)
            host_.runButton(*entry->button);
        else
            host_.wordGap();
    }
}

} // namespace kelvo
