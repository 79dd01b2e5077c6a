// The typed-key table: which action a key released in the editor runs.
#pragma once

#include "code/code_book.h"

#include <optional>
#include <variant>

namespace kelvo {

struct WordGap {}; // the space bar: CQClick

using TypedKeyAction = std::variant<Key, WordGap>;

// By Windows virtual-key code of the physical key; nothing for any other key
// (among them =, the key left of 1, the keypad, Enter and Backspace).
std::optional<TypedKeyAction> TypedKey(int virtualKey);

// The virtual key of the key a Cyrillic letter lies on in the Russian layout, for
// platforms that report the typed letter but not the key; 0 for any other character.
int RussianLetterVirtualKey(char32_t letter);

} // namespace kelvo
