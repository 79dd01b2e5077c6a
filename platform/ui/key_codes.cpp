// Keys as Windows virtual-key codes of the same physical key on a US keyboard, so the
// trainer's typed-key table works whatever layout the desktop has switched to.
#include "ui/key_codes.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace kelvo::ui {

namespace {

// The evdev codes of the keys of the main block, row by row, and their virtual keys.
constexpr std::pair<std::uint32_t, int> kEvdevKeys[] = {
    {2, '1'},
    {3, '2'},
    {4, '3'},
    {5, '4'},
    {6, '5'},
    {7, '6'},
    {8, '7'},
    {9, '8'},
    {10, '9'},
    {11, '0'},
    {12, vk::OemMinus},
    {13, vk::OemPlus},
    {14, vk::Back},
    {15, vk::Tab},
    {16, 'Q'},
    {17, 'W'},
    {18, 'E'},
    {19, 'R'},
    {20, 'T'},
    {21, 'Y'},
    {22, 'U'},
    {23, 'I'},
    {24, 'O'},
    {25, 'P'},
    {26, vk::Oem4},
    {27, vk::Oem6},
    {28, vk::Return},
    {30, 'A'},
    {31, 'S'},
    {32, 'D'},
    {33, 'F'},
    {34, 'G'},
    {35, 'H'},
    {36, 'J'},
    {37, 'K'},
    {38, 'L'},
    {39, vk::Oem1},
    {40, vk::Oem7},
    {41, vk::Oem3},
    {43, vk::Oem5},
    {44, 'Z'},
    {45, 'X'},
    {46, 'C'},
    {47, 'V'},
    {48, 'B'},
    {49, 'N'},
    {50, 'M'},
    {51, vk::OemComma},
    {52, vk::OemPeriod},
    {53, vk::Oem2},
    {57, vk::Space},
    // Keypad digits: their own codes, which the typed-key table does not hold.
    {71, vk::Numpad0 + 7},
    {72, vk::Numpad0 + 8},
    {73, vk::Numpad0 + 9},
    {75, vk::Numpad0 + 4},
    {76, vk::Numpad0 + 5},
    {77, vk::Numpad0 + 6},
    {79, vk::Numpad0 + 1},
    {80, vk::Numpad0 + 2},
    {81, vk::Numpad0 + 3},
    {82, vk::Numpad0 + 0},
    {96, vk::Return},
};

// Characters of the US layout that are not letters or digits, and their keys.
constexpr std::pair<int, int> kUsSymbols[] = {
    {Qt::Key_Space, vk::Space},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Minus, vk::OemMinus},
    {Qt::Key_Underscore, vk::OemMinus},
    {Qt::Key_Equal, vk::OemPlus},
    {Qt::Key_Plus, vk::OemPlus},
    {Qt::Key_BracketLeft, vk::Oem4},
    {Qt::Key_BraceLeft, vk::Oem4},
    {Qt::Key_BracketRight, vk::Oem6},
    {Qt::Key_BraceRight, vk::Oem6},
    {Qt::Key_Semicolon, vk::Oem1},
    {Qt::Key_Colon, vk::Oem1},
    {Qt::Key_Apostrophe, vk::Oem7},
    {Qt::Key_QuoteDbl, vk::Oem7},
    {Qt::Key_Backslash, vk::Oem5},
    {Qt::Key_Bar, vk::Oem5},
    {Qt::Key_Comma, vk::OemComma},
    {Qt::Key_Less, vk::OemComma},
    {Qt::Key_Period, vk::OemPeriod},
    {Qt::Key_Greater, vk::OemPeriod},
    {Qt::Key_Slash, vk::Oem2},
    {Qt::Key_Question, vk::Oem2},
    {Qt::Key_QuoteLeft, vk::Oem3},
    {Qt::Key_AsciiTilde, vk::Oem3},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
};

} // namespace

int VirtualKeyFromXkbKeycode(std::uint32_t keycode) {
    if (keycode < 8)
        return 0;
    for (const auto& [evdev, key] : kEvdevKeys)
        if (evdev == keycode - 8)
            return key;
    return 0;
}

int VirtualKeyFromQtKey(int qtKey, bool keypad, OtherLayoutKey otherLayout) {
    if (keypad)
        return qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9 ? vk::Numpad0 + (qtKey - Qt::Key_0) : 0;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // Qt's codes for these are the virtual keys themselves
    for (const auto& [key, code] : kUsSymbols)
        if (key == qtKey)
            return code;
    // Qt's code of any other character is the character itself (a capital for letters).
    return otherLayout && qtKey > 0 && qtKey < 0x110000 ? otherLayout(char32_t(qtKey)) : 0;
}

int VirtualKeyOf(const QKeyEvent& event, OtherLayoutKey otherLayout) {
    if (event.nativeScanCode() != 0)
        return VirtualKeyFromXkbKeycode(event.nativeScanCode());
    return VirtualKeyFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier),
                               otherLayout);
}

} // namespace kelvo::ui
