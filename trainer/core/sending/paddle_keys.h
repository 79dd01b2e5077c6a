// Which Ctrl key a key event came from: the two paddles of a keyboard paddle adapter.
#pragma once

#include <cstdint>

namespace kelvo {

enum class CtrlKey { Left, Right };

// Native key codes as X11 and Wayland give them alike (XKB keycodes: the kernel's key code
// plus 8), so the physical key decides, whatever the layout makes of it.
inline constexpr std::uint32_t kLeftCtrlScanCode = 37;
inline constexpr std::uint32_t kRightCtrlScanCode = 105;
// The keysyms Control_L and Control_R, for a server that numbers its keys otherwise.
inline constexpr std::uint32_t kLeftCtrlKeysym = 0xffe3;
inline constexpr std::uint32_t kRightCtrlKeysym = 0xffe4;

// The Ctrl key of an event that Qt reports as Key_Control. An event with neither code
// (a synthetic one) counts as the left key.
CtrlKey CtrlKeyOf(std::uint32_t scanCode, std::uint32_t keysym);

} // namespace kelvo
