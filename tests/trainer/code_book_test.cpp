// The code book and the sign buttons' action: every button in both layouts.
#include "code/code_book.h"
#include "sign_listener.h"
#include "transmission/keyboard_actions.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace kelvo {
namespace {

using test::SignListener;

// Stands in for the keyboard window and records what a click does to it. The picture starts as
// "before", a text no sign picture can equal, so a test can tell a click that set no picture from
// one that did.
class FakeWindow : public KeyboardHost {
public:
    Layout currentLayout() const override { return layout; }
    void setSignPicture(const std::string& p, Key, Layout) override { picture = p; }
    // An empty editor has to give nullopt, because calling back() on an empty string is undefined.
    std::optional<char32_t> lastEditorCharacter() const override {
        if (editor.empty())
            return std::nullopt;
        return editor.back();
    }
    void emptyEditor() override { editor.clear(); }

    Layout layout = Layout::Lat;
    std::string picture = "before";
    std::u32string editor;
};

// The members are built in the order they are declared: the keyer needs the device, and the
// actions need the keyer and the window. Moving a declaration above one it depends on would hand
// over an object that is not built yet.
struct Keyboard {
    SignListener device;
    Keyer keyer{device, device};
    FakeWindow window;
    KeyboardActions actions{keyer, window};
    Keyboard() {
        keyer.SetStartupValues();
        // Set after SetStartupValues, so the tests begin with pictures on whatever the startup
        // values put here.
        keyer.state().ShowSigns = 1;
    }
};

// Button, Latin picture, Russian picture ("" where the button sounds nothing).
const struct {
    const char* name;
    const char* latin;
    const char* russian;
} kExpected[] = {
    {"B1", "*  ***  ***  ***  ***", "***  ***  *  *  ***  ***"},
    {"B2", "*  *  ***  ***  ***", "*  ***  *  *  ***  *"},
    {"B3", "*  *  *  ***  ***", "***  *  *  ***  *"},
    {"B4", "*  *  *  *  ***", "***  *  ***  *  ***"},
    {"B5", "*  *  *  *  *", "*  *  *  *  *"},
    {"B6", "***  *  *  *  *", "***  ***  ***  *  *  *"},
    {"B7", "***  ***  *  *  *", "*  *  ***  ***  *  *"},
    {"B8", "***  ***  ***  *  *", "***  ***  ***  *  *"},
    {"B9", "***  ***  ***  ***  *", "***  *  ***  ***  *  ***"},
    {"B0", "***  ***  ***  ***  ***", "***  *  ***  ***  *  ***"},
    {"B_", "***  *  *  *  *  ***", "***  *  *  *  *  ***"},
    {"BQ", "***  ***  *  ***", "*  ***  ***  ***"},
    {"BW", "*  ***  ***", "***  *  ***  *"},
    {"BE", "*", "*  *  ***"},
    {"BR", "*  ***  *", "***  *  ***"},
    {"BT", "***", "*"},
    {"BY", "***  *  ***  ***", "***  *"},
    {"BU", "*  *  ***", "***  ***  *"},
    {"BI", "*  *", "***  ***  ***  ***"},
    {"BO", "***  ***  ***", "***  ***  *  ***"},
    {"BP", "*  ***  ***  *", "***  ***  *  *"},
    {"Bpp", "", "*  *  *  *"},
    {"Bppp", "", "***  *  *  ***"},
    {"BA", "*  ***", "*  *  ***  *"},
    {"BS", "*  *  *", "***  *  ***  ***"},
    {"BD", "***  *  *", "*  ***  ***"},
    {"BF", "*  *  ***  *", "*  ***"},
    {"BG", "***  ***  *", "*  ***  ***  *"},
    {"BH", "*  *  *  *", "*  ***  *"},
    {"BJ", "*  ***  ***  ***", "***  ***  ***"},
    {"BK", "***  *  ***", "*  ***  *  *"},
    {"BL", "*  ***  *  *", "***  *  *"},
    {"Bll", "", "*  *  *  ***"},
    {"Blll", "*  ***  ***  ***  ***  *", "*  *  ***  *  *"},
    {"Bllll", "***  *  *  *  ***", "***  *  *  *  ***"},
    {"BZ", "***  ***  *  *", "*  ***  *  ***"},
    {"BX", "***  *  *  ***", "***  ***  ***  *"},
    {"BC", "***  *  ***  *", "*  *  *"},
    {"BV", "*  *  *  ***", "***  ***"},
    {"BB", "***  *  *  *", "*  *"},
    {"BN", "***  *", "***"},
    {"BM", "***  ***", "***  *  *  ***"},
    {"Bmm", "*  ***  *  ***  *  ***", "***  *  *  *"},
    {"Bmmm", "*  *  *  *  *  *", "*  *  ***  ***"},
    {"Bmmmm", "***  *  *  ***  *", "***  *  *  ***  *"},
};

// The picture written back as dots and dashes.
std::string SignOf(const std::string& picture) {
    std::string sign;
    // Each pass reads one element and then skips the gap after it. For "*  ***" the three
    // characters at 0 are not "***", so a dot is added and i moves past the spaces to 3; there a
    // dash is added and i reaches 6, the end. An empty picture gives an empty sign.
    for (std::size_t i = 0; i < picture.size();) {
        const bool dash = picture.compare(i, 3, "***") == 0;
        sign += dash ? '-' : '.';
        i += dash ? 3 : 1;
        while (i < picture.size() && picture[i] == ' ')
            ++i;
    }
    return sign;
}

TEST(CodeBookTest, EveryButtonInBothLayouts) {
    // The size checks stop the test at once, since a table and a code book of different lengths
    // could leave a button untested.
    ASSERT_EQ(std::size(kExpected), kKeyCount);
    ASSERT_EQ(CodeBook::Entries().size(), kKeyCount);
    for (const auto& row : kExpected) {
        const auto key = CodeBook::FindByName(row.name);
        // Asserted rather than expected, because the key is dereferenced below.
        ASSERT_TRUE(key) << row.name;
        for (Layout layout : {Layout::Lat, Layout::Rus}) {
            SCOPED_TRACE(std::string(row.name) + " in " + std::string(LayoutCaption(layout)));
            const std::string picture = layout == Layout::Lat ? row.latin : row.russian;
            // A new keyboard for each click, so that the sound heard and the picture come from
            // this click alone.
            Keyboard k;
            k.window.layout = layout;
            k.actions.Click(*key);
            EXPECT_EQ(k.device.heard, SignOf(picture));
            // A button with no sign in this layout, such as Bpp in Latin, must leave the picture
            // as it was; the line above then expects silence.
            EXPECT_EQ(k.window.picture, picture.empty() ? "before" : picture);
        }
    }
}

TEST(CodeBookTest, GroupsCaptionsAndCharacters) {
    std::set<char32_t> latin;
    int paired = 0, shared = 0, russianOnly = 0;
    for (const CodeBookEntry& e : CodeBook::Entries()) {
        switch (e.group) {
        case ButtonGroup::Paired:
            ++paired;
            EXPECT_NE(e.latinSign, e.russianSign) << e.name;
            break;
        case ButtonGroup::SharedSign:
            ++shared;
            EXPECT_EQ(e.latinSign, e.russianSign) << e.name;
            EXPECT_EQ(e.latin, e.russian) << e.name;
            break;
        case ButtonGroup::RussianOnly:
            ++russianOnly;
            EXPECT_EQ(e.latin, 0u) << e.name;
            break;
        }
        if (e.latin) {
            // The insertion fails when another button already holds this Latin character. Zero
            // marks a button without one and is left out of the set.
            EXPECT_TRUE(latin.insert(e.latin).second) << e.name;
        }
        // The caption shows the button's characters: the Russian column is the one the
        // transmission, the training and the typed Cyrillic letters all take their keys from.
        std::u32string shown;
        // Builds the expected caption by group: Latin, space and Russian for a paired button,
        // Latin alone for a shared sign, Russian alone for the rest. BE and BC take a Cyrillic
        // capital in place of their Latin character; it looks the same but has other UTF-8 bytes,
        // so the comparison would fail without the exception.
        if (e.group != ButtonGroup::RussianOnly)
            shown += e.key == Key::BE ? U'Е' : e.key == Key::BC ? U'С' : e.latin;
        if (e.group == ButtonGroup::Paired)
            shown += U' ';
        if (e.group != ButtonGroup::SharedSign)
            shown += e.russian;
        EXPECT_EQ(e.caption, test::Utf8(shown)) << e.name;
        // The longest Russian pictures reach this limit exactly: B1 has four dashes of three
        // characters, two dots and five gaps of two, 12 + 2 + 10 = 24.
        EXPECT_LE(SignPicture(e.russianSign).size(), 24u);
    }
    EXPECT_EQ(paired, 37);
    EXPECT_EQ(shared, 5);
    EXPECT_EQ(russianOnly, 3);
    // Captions the tests of the window rely on; BE and BC begin with Cyrillic capitals.
    EXPECT_EQ(CodeBook::Entry(Key::BE).caption, "\u0415 у");
    EXPECT_EQ(CodeBook::Entry(Key::BC).caption, "\u0421 с");
    EXPECT_EQ(CodeBook::Entry(Key::B2).caption, "2 \"");
    EXPECT_EQ(CodeBook::Entry(Key::B3).caption, "3 №");
    EXPECT_EQ(CodeBook::Entry(Key::Bllll).caption, "\\");
    EXPECT_EQ(CodeBook::Entry(Key::Bpp).caption, "х");
}

TEST(CodeBookTest, NoPictureWhileShowSignsIsClear) {
    for (const CodeBookEntry& e : CodeBook::Entries()) {
        Keyboard k;
        k.keyer.state().ShowSigns = 0;
        // The Russian layout is used because every button has a sign there, while Bpp, Bppp and
        // Bll are silent in Latin.
        k.window.layout = Layout::Rus;
        k.actions.Click(e.key);
        EXPECT_EQ(k.window.picture, "before") << e.name;
        EXPECT_FALSE(k.device.heard.empty()) << e.name;
    }
}

// When the editor's last character is '#', the B3 button empties the editor instead of sounding. A
// '#' further back, or one followed by a line break, does not count.
TEST(CodeBookTest, HashRuleOfTheThreeKey) {
    const struct {
        std::u32string editor;
        bool empties;
    } cases[] = {
        {U"ab#", true}, {U"#", true},      {U"a#b", false},
        {U"", false},   {U"ab#\n", false}, {U"3", false},
    };
    for (const auto& c : cases)
        for (Layout layout : {Layout::Lat, Layout::Rus})
            for (int soundCard : {0, 1}) {
                Keyboard k;
                k.window.layout = layout;
                k.window.editor = c.editor;
                k.keyer.state().SoundCardMode = soundCard;
                if (c.empties) {
                    k.actions.Click(Key::B3); // no sound, so no player error either
                    EXPECT_EQ(k.window.editor, U"");
                    EXPECT_EQ(k.device.heard, "");
                    EXPECT_EQ(k.window.picture, "before");
                } else if (soundCard == 0) {
                    // Clicked only with SoundCardMode at 0: with 1 and no wave file open, a
                    // sounding B3 throws, as the last test shows.
                    k.actions.Click(Key::B3);
                    EXPECT_EQ(k.window.editor, c.editor);
                    EXPECT_EQ(k.device.heard, layout == Layout::Lat ? "...--" : "-..-.");
                }
            }
}

TEST(CodeBookTest, FailedSoundLeavesPictureByGroup) {
    // With no wave file open the first sound fails: shared-sign and Russian-only
    // buttons have shown their picture already, paired buttons have not.
    const struct {
        Key key;
        bool shown;
    } cases[] = {{Key::BA, false}, {Key::B8, true}, {Key::Bpp, true}, {Key::B3, false}};
    for (const auto& c : cases) {
        Keyboard k;
        k.keyer.state().SoundCardMode = 1;
        // Bpp sounds only in the Russian layout, so in Latin it would have no sound to fail.
        k.window.layout = Layout::Rus;
        EXPECT_THROW(k.actions.Click(c.key), std::runtime_error);
        // The picture is read after the exception has left Click, so it shows how far the action
        // got. B3 behaves as a paired button here because the editor is empty and the '#' rule
        // does not apply.
        EXPECT_EQ(k.window.picture != "before", c.shown) << CodeBook::Entry(c.key).name;
    }
}

} // namespace
} // namespace kelvo
