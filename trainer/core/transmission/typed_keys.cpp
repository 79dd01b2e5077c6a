// The typed-key table: which action a key released in the editor runs.
#include "transmission/typed_keys.h"

namespace kelvo {

std::optional<TypedKeyAction> TypedKey(int virtualKey) {
    if (virtualKey == 32)
        return WordGap{};
    if (virtualKey >= 48 && virtualKey <= 57)
        return CodeBook::DigitKey(virtualKey - 48);
    if (virtualKey >= 65 && virtualKey <= 90)
        return CodeBook::LetterKey(virtualKey - 65);
    switch (virtualKey) {
    case 189:
        return Key::B_; // minus
    case 219:
        return Key::Bpp; // [ , Russian х
    case 221:
        return Key::Bppp; // ] , Russian ъ
    case 186:
        return Key::Bll; // ; , Russian ж
    case 222:
        return Key::Blll; // ' , Russian э
    case 220:
        return Key::Bllll; // backslash
    case 188:
        return Key::Bmm; // comma, Russian б
    case 190:
        return Key::Bmmm; // full stop, Russian ю
    case 191:
        return Key::Bmmmm; // slash
    default:
        return std::nullopt;
    }
}

int RussianLetterVirtualKey(char32_t letter) {
    const auto key = CodeBook::RussianLetterKey(letter);
    if (!key)
        return 0;
    for (int virtualKey = 0; virtualKey < 256; ++virtualKey)
        if (const auto action = TypedKey(virtualKey);
            action && std::get_if<Key>(&*action) && *std::get_if<Key>(&*action) == *key)
            return virtualKey;
    return 0;
}

} // namespace kelvo
