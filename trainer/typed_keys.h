// The typed-key table: which action a key released in the editor runs.
#pragma once

#include "code_book.h"

#include <optional>
#include <variant>

namespace kelvo {

struct WordGap {}; // the space bar: CQClick

using TypedKeyAction = std::variant<Key, WordGap>;

// By Windows virtual-key code of the physical key; nothing for any other key
// (among them =, the key left of 1, the keypad, Enter and Backspace).
std::optional<TypedKeyAction> TypedKey(int virtualKey);

} // namespace kelvo
