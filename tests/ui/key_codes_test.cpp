// Physical keys to the virtual-key codes of a US keyboard.
#include "ui/key_codes.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>

namespace kelvo::ui {
namespace {

// Checks the ways to a virtual-key code: from an XKB keycode, from a Qt key with its keypad flag,
// and from a whole key event that carries both. In each, 0 means that the key has no code here.
// The Qt way can also ask a callback about a character the US layout lacks.
TEST(KeyCodesTest, XkbKeycodesOfTheMainBlock) {
    const struct {
        std::uint32_t keycode;
        int vk;
    } cases[] = {
        {10, '1'},
        {19, '0'},
        {20, vk::OemMinus},
        {21, vk::OemPlus},
        {24, 'Q'},
        {34, vk::Oem4},
        {35, vk::Oem6},
        {38, 'A'},
        {47, vk::Oem1},
        {48, vk::Oem7},
        {49, vk::Oem3},
        {51, vk::Oem5},
        {52, 'Z'},
        {58, 'M'},
        {59, vk::OemComma},
        {60, vk::OemPeriod},
        {61, vk::Oem2},
        {65, vk::Space},
        {36, vk::Return},
        {84, vk::Numpad0 + 5},
        {50, 0} /* Shift */,
        {0, 0},
        {7, 0},
        {255, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromXkbKeycode(c.keycode), c.vk) << c.keycode;
}

TEST(KeyCodesTest, QtKeysWhenNoScanCodeIsKnown) {
    const struct {
        int key;
        bool keypad;
        int vk;
    } cases[] = {
        {Qt::Key_A, false, 'A'},
        {Qt::Key_7, false, '7'},
        {Qt::Key_7, true, vk::Numpad0 + 7},
        {Qt::Key_Exclam, false, '1'},
        {Qt::Key_NumberSign, false, '3'},
        {Qt::Key_Underscore, false, vk::OemMinus},
        {0x0424 /* Ф: no other layout given */, false, 0},
        {Qt::Key_Shift, false, 0},
        {0x00C4 /* Ä */, false, 0},
    };
    // A shifted character gives the key that types it on a US keyboard: "!" gives '1' and "_"
    // gives OemMinus. The keypad flag alone parts the two sevens.
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromQtKey(c.key, c.keypad), c.vk) << std::hex << c.key;
}

TEST(KeyCodesTest, OtherLayoutIsAskedOnlyForWhatTheUsLayoutLacks) {
    // Static, so the lambda can write to it without a capture.
    static std::u32string asked;
    const OtherLayoutKey other = [](char32_t c) {
        asked += c;
        return c == U'Ф' ? int('A') : 0;
    };
    EXPECT_EQ(VirtualKeyFromQtKey(0x0424, false, other), 'A');
    EXPECT_EQ(VirtualKeyFromQtKey(0x00C4 /* Ä */, false, other), 0);
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_Semicolon, false, other), vk::Oem1);
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_B, false, other), 'B');
    // One question for each foreign character, in call order; the semicolon and B were settled
    // without asking.
    EXPECT_EQ(asked, U"ФÄ");
}

TEST(KeyCodesTest, ScanCodeWinsOverTheLayoutsCharacter) {
    // "ф" typed on the A key of a Russian layout is still the A key.
    QKeyEvent event(QEvent::KeyRelease, 0x0424, Qt::NoModifier, 38, 0, 0, QStringLiteral("ф"));
    // Keycode 38 is the A row of the XKB table above, while the event's Qt key, 0x0424, is
    // Cyrillic.
    EXPECT_EQ(VirtualKeyOf(event), 'A');
}

} // namespace
} // namespace kelvo::ui
