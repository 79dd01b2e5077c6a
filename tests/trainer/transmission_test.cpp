// Text transmission: the table, the walk, the length check and the "#" rule on the way.
#include "transmission/keyboard_actions.h"
#include "transmission/transmission.h"

#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"
#include "timeline_analysis.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace kelvo {
namespace {

// The editor as lines; the layout label; a log of what the walk did.
class FakeWindow : public TransmissionHost, public KeyboardHost {
public:
    FakeWindow(Keyer& keyer) : keyer_(keyer), actions_(keyer, *this) {}

    // A line break counts as two characters and the last line has none: "A" followed by an empty
    // line is 1 + 2 + 0 = 3. With no lines at all, n - 2 would wrap round to a huge number, hence
    // the check.
    std::size_t editorTextLength() const override {
        std::size_t n = 0;
        for (const auto& line : lines)
            n += line.size() + 2;
        return lines.empty() ? 0 : n - 2;
    }
    // Every line gets a break here, the last one too, so this text is two characters longer than
    // the length reported above. The reference is to a member that the next call refills; being a
    // copy, it stays whole when the editor is emptied during the walk.
    const std::u32string& walkedText() override {
        walked_.clear();
        for (const auto& line : lines)
            walked_ += line + U"\r\n";
        return walked_;
    }
    void setLayout(Layout l) override { layout = l; }
    void runButton(Key key) override {
        // Logged before the click, so a press that throws still appears, and with the layout in
        // force at that moment.
        log +=
            std::string(LayoutCaption(layout)) + ":" + std::string(CodeBook::Entry(key).name) + " ";
        actions_.Click(key);
    }
    void wordGap() override {
        log += "gap ";
        keyer_.CQClick();
    }
    void reportTooShort(const std::string& message) override { refusal = message; }

    Layout currentLayout() const override { return layout; }
    void setSignPicture(const std::string& p, Key, Layout) override { picture = p; }
    // An empty last line after other lines reports the line break before it; only an editor
    // without any text has no last character.
    std::optional<char32_t> lastEditorCharacter() const override {
        if (lines.empty() || (lines.size() == 1 && lines[0].empty()))
            return std::nullopt;
        return lines.back().empty() ? U'\n' : lines.back().back();
    }
    // Leaves one empty line rather than none, which the last-character check above treats as an
    // empty editor as well.
    void emptyEditor() override { lines = {U""}; }

    std::vector<std::u32string> lines;
    Layout layout = Layout::Lat;
    // The picture starts with a marker text, so any picture set during a walk would show up as a
    // change.
    std::string log, picture = "before", refusal;

private:
    Keyer& keyer_;
    KeyboardActions actions_;
    std::u32string walked_;
};

// The order of the members is the order of their building: sink, timeline, keyer, window,
// transmission, each referring to one above it.
struct Transmitter {
    audio::RecordingSink sink;
    audio::SoundTimeline timeline{sink};
    Keyer keyer{timeline, timeline.player()};
    FakeWindow window{keyer};
    Transmission transmission{keyer, window};
    Transmitter() {
        keyer.SetStartupValues();
        keyer.state().ShowSigns = 1;
    }
};

TEST(TransmissionTest, WalksTheTextThroughTheButtons) {
    // The expected text names each press by layout and button. In "?!(.," the first three signs
    // need the Russian layout and the last two the Latin one, so the walk switches once.
    // Characters without an entry, such as the apostrophe or Ё, leave no trace and do not change
    // the layout.
    const struct {
        std::vector<std::u32string> lines;
        std::string expected;
        Layout layoutAfter;
    } cases[] = {
        {{U"Ab", U"ab"}, "Lat:BA Lat:BB Lat:BA Lat:BB ", Layout::Lat},
        {{U"A", U""}, "Lat:BA ", Layout::Lat}, // three characters with the line break
        {{U"AB", U"CD"}, "Lat:BA Lat:BB Lat:BC Lat:BD ", Layout::Lat},
        {{U"  "}, "gap gap ", Layout::Rus},
        {{U"МИР 2"}, "Rus:BV Rus:BB Rus:BH gap Lat:B2 ", Layout::Lat},
        {{U"?!(.,"}, "Rus:B7 Rus:B1 Rus:B9 Lat:Bmmm Lat:Bmm ", Layout::Lat},
        {{U"я-"}, "Rus:BZ Rus:B_ ", Layout::Rus},
        {{U"IT'S"}, "Lat:BI Lat:BT Lat:BS ", Layout::Lat},
        {{U"#+ё\tЁ'"}, "", Layout::Rus},
        {{U"ЖжХхЪъЭэБбЮю"},
         "Rus:Bll Rus:Bll Rus:Bpp Rus:Bpp Rus:Bppp Rus:Bppp Rus:Blll Rus:Blll Rus:Bmm Rus:Bmm "
         "Rus:Bmmm Rus:Bmmm ",
         Layout::Rus},
        {{U"/\\-"}, "Rus:Bmmmm Rus:Bllll Rus:B_ ", Layout::Rus}, // these keep the layout
        {{U"\U0001F600é\u0301a"}, "Lat:BA ", Layout::Lat},       // emoji, accents: skipped
    };
    for (const auto& c : cases) {
        Transmitter t;
        t.window.lines = c.lines;
        // Each walk starts in Russian, so a Russian layout afterwards may mean that nothing
        // changed it, as with the two blanks.
        t.window.layout = Layout::Rus;
        t.transmission.TransmitText();
        EXPECT_EQ(t.window.log, c.expected);
        EXPECT_EQ(t.window.layout, c.layoutAfter) << c.expected;
        EXPECT_EQ(t.keyer.state().ShowSigns, 1);
        EXPECT_EQ(t.window.picture, "before"); // no pictures during the walk
        EXPECT_EQ(t.window.refusal, "");
    }
}

// The button whose character in the layout is c, letters matched in either case.
const CodeBookEntry* EntryWith(char32_t c, Layout layout) {
    // Small letters lie 32 above their capitals in both alphabets, so one offset serves for both.
    // Other characters pass through unchanged.
    auto small = [](char32_t x) {
        const bool capital = (x >= U'A' && x <= U'Z') || (x >= U'А' && x <= U'Я');
        return capital ? x + 32 : x;
    };
    for (const CodeBookEntry& e : CodeBook::Entries()) {
        const char32_t own = layout == Layout::Lat ? e.latin : e.russian;
        // A zero marks a button without a character in this layout and must not count as a match.
        if (own != 0 && small(own) == small(c))
            return &e;
    }
    return nullptr;
}

// Each of the table's 140 characters, alone on a line, sounds the button that carries it
// in the code book, in the layout its group names (none: the layout stays as it was).
TEST(TransmissionTest, EveryCharacterOfTheTableSoundsTheCodeBooksButton) {
    std::u32string latin, cyrillic;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        latin += {c, char32_t(c + 32)};
    for (char32_t c = U'А'; c <= U'Я'; ++c)
        cyrillic += {c, char32_t(c + 32)}; // Ё and ё lie outside
    // The groups hold 10 + 8 + 52 + 64 + 2 + 3 = 139 characters; the space, already in the set
    // below, makes 140.
    const struct {
        std::u32string characters;
        std::optional<Layout> layout;
    } groups[] = {
        {U"0123456789", Layout::Lat}, {U")!\"№;:?(", Layout::Rus}, {latin, Layout::Lat},
        {cyrillic, Layout::Rus},      {U",.", Layout::Lat},        {U"/\\-", std::nullopt},
    };
    std::set<char32_t> seen{U' '};
    for (const auto& group : groups)
        for (char32_t c : group.characters)
            for (Layout before : {Layout::Lat, Layout::Rus}) {
                // For the slash, the backslash and the hyphen the group names no layout, so the
                // expected one is whichever the walk started from. Running each character from
                // both layouts shows whether the table switches when it must and leaves the layout
                // alone when it should.
                const Layout layout = group.layout.value_or(before);
                const CodeBookEntry* entry = EntryWith(c, layout);
                SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uint32_t(c) << " from "
                                                << LayoutCaption(before));
                ASSERT_NE(entry, nullptr);
                seen.insert(c);
                Transmitter t;
                t.window.lines = {std::u32string(1, c), U""}; // a line break: three characters
                t.window.layout = before;
                t.transmission.TransmitText();
                EXPECT_EQ(t.window.log, std::string(LayoutCaption(layout)) + ":" +
                                            std::string(entry->name) + " ");
                // The log shows which button was pressed; this compares what was really sounded
                // with the sign in the code book.
                EXPECT_EQ(test::Describe(test::SplitTimeline(t.sink.samples())),
                          test::SignTimeline(entry->signFor(layout).code));
                EXPECT_EQ(t.window.layout, layout);
            }
    EXPECT_EQ(seen.size(), 140u);
    // No character outside those has an entry, and the space is the word gap.
    std::size_t entries = 0;
    // The range reaches past № at U+2116, the highest character in the groups. Since the groups
    // and the space already account for 140 entries, an equal count here means there are no others
    // below U+3000.
    for (char32_t c = 0; c < 0x3000; ++c)
        entries += FindTransmissionEntry(c).has_value();
    EXPECT_EQ(entries, 140u);
    const auto space = FindTransmissionEntry(U' ');
    ASSERT_TRUE(space);
    // The space has an entry of its own with neither layout nor button, which sets it apart from a
    // character that is skipped.
    EXPECT_FALSE(space->layout);
    EXPECT_FALSE(space->button);
}

// In the expected text t is tone and s silence. A sign ends with a silence of 150; with a word gap
// after it the silence is 600, so the gap adds 450. The line break adds nothing: т is followed by
// the usual 150.
TEST(TransmissionTest, SoundsSignsAndGapsOnTheTimeline) {
    Transmitter t;
    t.window.lines = {U"Eт", U"5 ."};
    t.transmission.TransmitText();
    // E, т (Russian -), a silent line break, 5, a word gap, "." (Latin ......).
    EXPECT_EQ(test::Describe(test::SplitTimeline(t.sink.samples())),
              "t50 s150 t150 s150 t50 s50 t50 s50 t50 s50 t50 s50 t50 s600 "
              "t50 s50 t50 s50 t50 s50 t50 s50 t50 s50 t50 s150");
    // т had switched to Russian, and the 5 switched back.
    EXPECT_EQ(t.window.layout, Layout::Lat);
}

TEST(TransmissionTest, TooShortTextIsRefused) {
    // The limit is two characters by the editor's own count, line breaks included, which is why
    // "A" alone is refused and "A" with an empty line after it is not.
    const struct {
        std::vector<std::u32string> lines;
        bool refused;
    } cases[] = {
        {{}, true}, {{U""}, true}, {{U"A"}, true}, {{U"A", U""}, false}, {{U"AB"}, false},
    };
    for (const auto& c : cases) {
        Transmitter t;
        t.window.lines = c.lines;
        // A value that a walk would not leave behind: a refusal returns before touching it, while
        // an accepted text ends with 1 and not with the old 7.
        t.keyer.state().ShowSigns = 7; // untouched by a refusal
        t.transmission.TransmitText();
        if (c.refused) {
            EXPECT_EQ(t.window.refusal, "В окне ввода должно быть не менее двух знаков!");
            EXPECT_TRUE(t.sink.samples().empty());
            EXPECT_EQ(t.keyer.state().ShowSigns, 7);
        } else {
            EXPECT_EQ(t.window.refusal, "");
            EXPECT_EQ(t.keyer.state().ShowSigns, 1);
        }
    }
}

TEST(TransmissionTest, HashRuleEmptiesTheEditorOnTheWay) {
    Transmitter t;
    // The # already stands last in the editor while the walk goes on. The letters before it still
    // sound; the press of the 3 is where the rule takes effect, emptying the editor in place of
    // sounding a sign.
    t.window.lines = {U"SOS 3 #"};
    t.transmission.TransmitText();
    // The 3 is in the log because the press is noted before the action runs. The blank and the #
    // after it add nothing.
    EXPECT_EQ(t.window.log, "Lat:BS Lat:BO Lat:BS gap Lat:B3 ");
    EXPECT_EQ(t.window.lines, std::vector<std::u32string>{U""});
    // S, O, S and the word gap only: the 3 key sounded nothing.
    EXPECT_EQ(test::Describe(test::SplitTimeline(t.sink.samples())),
              "t50 s50 t50 s50 t50 s150 t150 s50 t150 s50 t150 s150 t50 s50 t50 s50 t50 s600");
}

TEST(TransmissionTest, ErrorEndsTheWalkButPicturesComeBack) {
    Transmitter t;
    // In this mode the first sign has nothing to play on, so the very first press throws.
    t.keyer.state().SoundCardMode = 1; // no tone file open
    t.window.lines = {U"AB"};
    EXPECT_THROW(t.transmission.TransmitText(), std::runtime_error);
    // A was logged before its click failed, and B was not reached.
    EXPECT_EQ(t.window.log, "Lat:BA ");
    EXPECT_EQ(t.keyer.state().ShowSigns, 1);
}

} // namespace
} // namespace kelvo
