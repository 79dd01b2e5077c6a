// The signs of a layout both ways: the sign a character is sent with, and what a sign reads as.
#pragma once

#include "code/code_book.h"

#include <optional>
#include <string_view>

namespace kelvo {

// The sign of a character in the layout: letters of either case; nothing for a
// character the layout cannot send (a blank among them).
std::optional<Sign> SignOf(char32_t c, Layout layout);

// What a sign reads as in the layout: capitals for letters. Where two characters share
// a sign in the Russian layout, "Ь" (not "Ъ", as copy practice hears it), "№" (not
// "/") and "(" (not ")"), the first in keyboard order but for Ь. Nothing for a sign the
// layout does not have.
std::optional<char32_t> CharacterOf(std::string_view code, Layout layout);

// The character a sent character is read back as: the same for all that share its sign.
// Characters outside the layout stay as they are.
char32_t ReadBackAs(char32_t c, Layout layout);

} // namespace kelvo
