// Sounding the editor's whole text, character by character, through the sign buttons.
#include "transmission/transmission.h"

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
    if (!Begin())
        return;
    struct Ends {
        Transmission& walk;
        ~Ends() { walk.End(); }
    } ends{*this};
    while (Step()) {
    }
}

bool Transmission::Begin() {
    if (host_.editorTextLength() < 2) {
        host_.reportTooShort(kTooShortMessage);
        return false;
    }
    keyer_.state().ShowSigns = 0;
    length_ = host_.walkedText().size();
    position_ = 0;
    return true;
}

bool Transmission::Step() {
    while (position_ < length_) {
        ++position_;
        // Read afresh at every position: the 3 key's "#" rule may have emptied the text.
        const std::u32string c =
            MidText(host_.walkedText(), static_cast<long long>(position_), 1);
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
        return position_ < length_;
    }
    return false;
}

void Transmission::End() {
    keyer_.state().ShowSigns = 1;
}

} // namespace kelvo
