// Keys as Windows virtual-key codes of the same physical key on a US keyboard, so the
// trainer's typed-key table works whatever layout the desktop has switched to.
#pragma once

#include <cstdint>

class QKeyEvent;

namespace kelvo::ui {

// Virtual-key codes the trainer's table uses (and a few it deliberately ignores).
namespace vk {
inline constexpr int Space = 32;
inline constexpr int Return = 13;
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Numpad0 = 96;    // to 105
inline constexpr int Oem1 = 186;      // ; and Russian ж
inline constexpr int OemPlus = 187;   // =
inline constexpr int OemComma = 188;  // , and Russian б
inline constexpr int OemMinus = 189;  // -
inline constexpr int OemPeriod = 190; // . and Russian ю
inline constexpr int Oem2 = 191;      // /
inline constexpr int Oem3 = 192;      // ` and Russian ё
inline constexpr int Oem4 = 219;      // [ and Russian х
inline constexpr int Oem5 = 220;      // backslash
inline constexpr int Oem6 = 221;      // ] and Russian ъ
inline constexpr int Oem7 = 222;      // ' and Russian э
} // namespace vk

// From an XKB keycode (the evdev code + 8, what X11 and Wayland report); 0 if unknown.
int VirtualKeyFromXkbKeycode(std::uint32_t keycode);

// The key of a character the US layout does not type, by where another layout puts it
// (the caller knows that layout); 0 if unknown.
using OtherLayoutKey = int (*)(char32_t character);

// From a Qt key, for platforms that report no scan code: the US key that types the
// character, else what otherLayout says; 0 if unknown.
int VirtualKeyFromQtKey(int qtKey, bool keypad, OtherLayoutKey otherLayout = nullptr);

// The virtual-key code of the key of the event.
int VirtualKeyOf(const QKeyEvent& event, OtherLayoutKey otherLayout = nullptr);

} // namespace kelvo::ui
