// The typed-key table: which action a key released in the editor runs.
#include "typed_keys.h"

namespace kelvo {

std::optional<TypedKeyAction> TypedKey(int virtualKey) {
    constexpr Key kDigits[] = {Key::B0, Key::B1, Key::B2, Key::B3, Key::B4,
                               Key::B5, Key::B6, Key::B7, Key::B8, Key::B9};
    constexpr Key kLetters[] = {Key::BA, Key::BB, Key::BC, Key::BD, Key::BE, Key::BF, Key::BG,
                                Key::BH, Key::BI, Key::BJ, Key::BK, Key::BL, Key::BM, Key::BN,
                                Key::BO, Key::BP, Key::BQ, Key::BR, Key::BS, Key::BT, Key::BU,
                                Key::BV, Key::BW, Key::BX, Key::BY, Key::BZ};
    if (virtualKey == 32)
        return WordGap{};
    if (virtualKey >= 48 && virtualKey <= 57)
        return kDigits[virtualKey - 48];
    if (virtualKey >= 65 && virtualKey <= 90)
        return kLetters[virtualKey - 65];
    switch (virtualKey) {
    case 189: return Key::B_;     // minus
    case 219: return Key::Bpp;    // [ , Russian х
    case 221: return Key::Bppp;   // ] , Russian ъ
    case 186: return Key::Bll;    // ; , Russian ж
    case 222: return Key::Blll;   // ' , Russian э
    case 220: return Key::Bllll;  // backslash
    case 188: return Key::Bmm;    // comma, Russian б
    case 190: return Key::Bmmm;   // full stop, Russian ю
    case 191: return Key::Bmmmm;  // slash
    default: return std::nullopt;
    }
}

} // namespace kelvo
