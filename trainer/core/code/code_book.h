// The code book: the 45 sign buttons with their characters and signs in both layouts.
#pragma once

#include "code/sign.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvo {

// The layout, as the caption of the layout label shows it: "Lat" or "Rus".
enum class Layout { Lat, Rus };
std::string_view LayoutCaption(Layout layout);

// The sign buttons in keyboard order: digit row, then the three letter rows.
// The X-macro lets the main window declare one click action per button
// (B1Click ... BmmmmClick) from this one list.
#define KELVO_SIGN_BUTTONS(X)                                                                      \
    X(B1)                                                                                          \
    X(B2) X(B3) X(B4) X(B5) X(B6) X(B7) X(B8) X(B9) X(B0) X(B_) X(BQ) X(BW) X(BE) X(BR) X(BT)      \
        X(BY) X(BU) X(BI) X(BO) X(BP) X(Bpp) X(Bppp) X(BA) X(BS) X(BD) X(BF) X(BG) X(BH) X(BJ)     \
            X(BK) X(BL) X(Bll) X(Blll) X(Bllll) X(BZ) X(BX) X(BC) X(BV) X(BB) X(BN) X(BM) X(Bmm)   \
                X(Bmmm) X(Bmmmm)

enum class Key : std::uint8_t {
#define KELVO_ENUM_KEY(name) name,
    KELVO_SIGN_BUTTONS(KELVO_ENUM_KEY)
#undef KELVO_ENUM_KEY
};
inline constexpr std::size_t kKeyCount = 45;

enum class ButtonGroup {
    Paired,     // a Latin and a Russian character, with different signs
    SharedSign, // one character and sign for both layouts
    RussianOnly // sounds only in the Russian layout
};

struct CodeBookEntry {
    Key key;
    std::string_view name;    // the button's name in the main window, "BA"
    std::string_view caption; // UTF-8, "A ф"
    ButtonGroup group;
    char32_t latin;   // 0 for the Russian-only buttons
    Sign latinSign;   // empty for the Russian-only buttons
    char32_t russian; // for shared-sign buttons the same as latin
    Sign russianSign;

    // The sign the button sounds in the layout; empty when it sounds nothing there.
    Sign signFor(Layout layout) const { return layout == Layout::Lat ? latinSign : russianSign; }
};

namespace CodeBook {
std::span<const CodeBookEntry> Entries(); // in keyboard order, kKeyCount of them
const CodeBookEntry& Entry(Key key);
std::optional<Key> FindByName(std::string_view name);
// The key of a digit, 0 to 9: B0 ... B9.
Key DigitKey(int digit);
// The key of a Latin letter by its place in the alphabet, 0 to 25: BA ... BZ.
Key LetterKey(int letter);
// The key a Cyrillic letter, capital or small, lies on in the Russian layout: the button
// whose Russian character it is. None for Ё, which has no button, and for anything else.
std::optional<Key> RussianLetterKey(char32_t letter);
} // namespace CodeBook

} // namespace kelvo
