// Sounding the editor's whole text, character by character, through the sign buttons.
#include "transmission.h"

#include "UnitFunc.h"

namespace kelvo {

namespace {

// Cyrillic letters by the key they lie on in the Russian keyboard layout, capital first.
constexpr struct {
    char32_t capital, small;
    Key button;
} kCyrillic[] = {
    {U'Й', U'й', Key::BQ},   {U'Ц', U'ц', Key::BW},   {U'У', U'у', Key::BE},
    {U'К', U'к', Key::BR},   {U'Е', U'е', Key::BT},   {U'Н', U'н', Key::BY},
    {U'Г', U'г', Key::BU},   {U'Ш', U'ш', Key::BI},   {U'Щ', U'щ', Key::BO},
    {U'З', U'з', Key::BP},   {U'Ф', U'ф', Key::BA},   {U'Ы', U'ы', Key::BS},
    {U'В', U'в', Key::BD},   {U'А', U'а', Key::BF},   {U'П', U'п', Key::BG},
    {U'Р', U'р', Key::BH},   {U'О', U'о', Key::BJ},   {U'Л', U'л', Key::BK},
    {U'Д', U'д', Key::BL},   {U'Я', U'я', Key::BZ},   {U'Ч', U'ч', Key::BX},
    {U'С', U'с', Key::BC},   {U'М', U'м', Key::BV},   {U'И', U'и', Key::BB},
    {U'Т', U'т', Key::BN},   {U'Ь', U'ь', Key::BM},   {U'Х', U'х', Key::Bpp},
    {U'Ъ', U'ъ', Key::Bppp}, {U'Ж', U'ж', Key::Bll},  {U'Э', U'э', Key::Blll},
    {U'Б', U'б', Key::Bmm},  {U'Ю', U'ю', Key::Bmmm},
};

// Digits in the Latin layout, the punctuation of their keys in the Russian one.
constexpr struct {
    char32_t c;
    Layout layout;
    Key button;
} kDigitKeys[] = {
    {U'0', Layout::Lat, Key::B0},  {U')', Layout::Rus, Key::B0},   {U'1', Layout::Lat, Key::B1},
    {U'!', Layout::Rus, Key::B1},  {U'2', Layout::Lat, Key::B2},   {U'"', Layout::Rus, Key::B2},
    {U'3', Layout::Lat, Key::B3},  {U'№', Layout::Rus, Key::B3},   {U'4', Layout::Lat, Key::B4},
    {U';', Layout::Rus, Key::B4},  {U'5', Layout::Lat, Key::B5},   {U'6', Layout::Lat, Key::B6},
    {U':', Layout::Rus, Key::B6},  {U'7', Layout::Lat, Key::B7},   {U'?', Layout::Rus, Key::B7},
    {U'8', Layout::Lat, Key::B8},  {U'9', Layout::Lat, Key::B9},   {U'(', Layout::Rus, Key::B9},
    {U',', Layout::Lat, Key::Bmm}, {U'.', Layout::Lat, Key::Bmmm},
};

} // namespace

std::optional<TransmissionEntry> FindTransmissionEntry(char32_t c) {
    if (c == U' ')
        return TransmissionEntry{std::nullopt, std::nullopt};
    if (c >= U'A' && c <= U'Z')
        return TransmissionEntry{Layout::Lat, CodeBook::LetterKey(static_cast<int>(c - U'A'))};
    if (c >= U'a' && c <= U'z')
        return TransmissionEntry{Layout::Lat, CodeBook::LetterKey(static_cast<int>(c - U'a'))};
    for (const auto& d : kDigitKeys)
        if (d.c == c)
            return TransmissionEntry{d.layout, d.button};
    for (const auto& l : kCyrillic)
        if (l.capital == c || l.small == c)
            return TransmissionEntry{Layout::Rus, l.button};
    // Shared-sign buttons sound alike in both layouts: the layout stays as it is.
    switch (c) {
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
