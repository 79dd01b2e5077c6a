// Which Ctrl key a key event came from: the two paddles of a keyboard paddle adapter.
#include "sending/paddle_keys.h"

namespace kelvo {

CtrlKey CtrlKeyOf(std::uint32_t scanCode, std::uint32_t keysym) {
    if (scanCode == kLeftCtrlScanCode)
        return CtrlKey::Left;
    if (scanCode == kRightCtrlScanCode)
        return CtrlKey::Right;
    return keysym == kRightCtrlKeysym ? CtrlKey::Right : CtrlKey::Left;
}

} // namespace kelvo
