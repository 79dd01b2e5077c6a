// Reception training: the generator's groups from a fresh start, and a run's steps.
#include "sign_listener.h"
#include "transmission/keyboard_actions.h"
#include "transmission/training.h"
#include "utf8.h"

#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace kelvo {
namespace {

using test::SignListener;

using test::Utf8;

// A window that writes down what a run does to it.
class FakeWindow : public TrainingHost {
public:
    explicit FakeWindow(Keyer& keyer) : keyer_(keyer) {}
    void setLayout(Layout l) override {
        layout = l;
        log += "layout ";
    }
    void setEditorGrey(bool g) override {
        grey = g;
        log += g ? "grey " : "white ";
    }
    void emptyEditor() override {
        editor.clear();
        log += "empty ";
    }
    void runButton(Key key) override {
        // Checked at every press, not just at the ends of a run: the sign pictures must be off and
        // the editor grey for as long as characters are sounding.
        EXPECT_EQ(keyer_.state().ShowSigns, 0);
        EXPECT_TRUE(grey);
        // Zero means no failure, and the test for it keeps the counter from going below zero. With
        // 7, six presses succeed and the seventh throws before it is recorded.
        if (failAt && --failAt == 0)
            throw std::runtime_error("No MCI device open");
        buttons.push_back(key);
    }
    void appendToEditor(char32_t c) override { editor += c; }
    void wordGap() override { ++gaps; }

    // Starts as Russian, so a run of digits or Latin letters has to set the layout itself to pass.
    Layout layout = Layout::Rus;
    bool grey = false;
    // Text from before the run; if it were not cleared, the length and the first groups would not
    // match.
    std::u32string editor = U"old text";
    std::vector<Key> buttons;
    int gaps = 0;
    int failAt = 0;
    // Holds only layout, grey and emptying steps; presses, characters and gaps are kept apart so
    // that the order of the window's steps can be compared as one short string.
    std::string log;

private:
    Keyer& keyer_;
};

// Members are built in the order declared, and each needs those above it: the timeline writes to
// the sink, the keyer plays on the timeline, and the window and the training refer to the keyer.
struct Trainer {
    audio::RecordingSink sink;
    audio::SoundTimeline timeline{sink};
    Keyer keyer{timeline, timeline.player()};
    RandomGenerator random;
    FakeWindow window{keyer};
    Training training{keyer, window, random};
    Trainer() {
        keyer.SetStartupValues();
        // Set after the startup values so that they can't overwrite it; the tests look for this 1
        // again once the run has ended.
        keyer.state().ShowSigns = 1;
    }
    // The first three groups the run wrote, as UTF-8 with blanks.
    std::string firstGroups() const { return Utf8(window.editor.substr(0, 18)); }
};

TEST(TrainingTest, GroupsFromAFreshStart) {
    const struct {
        std::vector<TrainingKind> runs; // the last one is checked
        std::string expected;
    } cases[] = {
        {{TrainingKind::Num}, "10502 83793 79422 "},
        {{TrainingKind::Lat}, "NLSFL AKOFX PKFFV "},
        {{TrainingKind::Rus}, "АНГЪЖ ЦЯЕХЭ МБДЧК "},
        {{TrainingKind::Num, TrainingKind::Lat}, "XIYCQ FOPOR MLCET "},
    };
    for (const auto& c : cases) {
        // A new trainer for each case brings a new generator, so the first run in every row begins
        // at the same seed.
        Trainer t;
        // In the last row the generator goes on from where the digits left it, so the Latin groups
        // differ from those of a fresh start. The second run empties the editor first, which
        // leaves only its own groups to check.
        for (TrainingKind kind : c.runs)
            t.training.Run(kind);
        EXPECT_EQ(t.firstGroups(), c.expected);
    }
}

TEST(TrainingTest, RunWritesTwentyFiveGroupsAndRestoresTheWindow) {
    for (TrainingKind kind : {TrainingKind::Num, TrainingKind::Lat, TrainingKind::Rus}) {
        Trainer t;
        t.training.Run(kind);
        const std::u32string& text = t.window.editor;
        // 25 groups of five characters, each with a blank after it: 25 * 6 = 150.
        ASSERT_EQ(text.size(), 150u);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            // Positions 5, 11 and so on up to 149 are the blanks, so the last group has one too.
            if (i % 6 == 5) {
                EXPECT_EQ(c, U' ');
            } else if (kind == TrainingKind::Num) {
                EXPECT_TRUE(c >= U'0' && c <= U'9');
            } else if (kind == TrainingKind::Lat) {
                EXPECT_TRUE(c >= U'A' && c <= U'Z');
            } else {
                EXPECT_TRUE(c >= U'А' && c <= U'Я'); // never Ё, never Latin
            }
        }
        EXPECT_EQ(t.window.buttons.size(), 125u);
        // One gap follows each group, the last included; the blanks are not pressed as buttons,
        // which is why there are 125 presses for 150 characters.
        EXPECT_EQ(t.window.gaps, 25);
        // The editor turns grey before it is emptied and white only at the end.
        EXPECT_EQ(t.window.log, "layout grey empty white ");
        EXPECT_EQ(t.window.layout, kind == TrainingKind::Rus ? Layout::Rus : Layout::Lat);
        EXPECT_EQ(t.keyer.state().ShowSigns, 1);
    }
}

TEST(TrainingTest, EachCharacterSoundsOnItsOwnKey) {
    // Digits and Latin letters go by their ASCII codes, Russian ones by their Windows-1251 codes,
    // where 192 to 223 are А to Я in order. Adding 848 gives the Unicode value: 198 + 848 = 1046,
    // which is Ж.
    const struct {
        TrainingKind kind;
        std::int32_t code;
        Key button;
        char32_t character;
    } cases[] = {
        {TrainingKind::Num, 48, Key::B0, U'0'},    {TrainingKind::Num, 57, Key::B9, U'9'},
        {TrainingKind::Lat, 65, Key::BA, U'A'},    {TrainingKind::Lat, 90, Key::BZ, U'Z'},
        {TrainingKind::Rus, 192, Key::BF, U'А'},   {TrainingKind::Rus, 198, Key::Bll, U'Ж'},
        {TrainingKind::Rus, 213, Key::Bpp, U'Х'},  {TrainingKind::Rus, 218, Key::Bppp, U'Ъ'},
        {TrainingKind::Rus, 221, Key::Blll, U'Э'}, {TrainingKind::Rus, 222, Key::Bmmm, U'Ю'},
        {TrainingKind::Rus, 223, Key::BZ, U'Я'},
    };
    for (const auto& c : cases) {
        const auto ch = TrainingCharacterFor(c.kind, c.code);
        ASSERT_TRUE(ch) << c.code;
        EXPECT_EQ(ch->button, c.button) << c.code;
        EXPECT_EQ(ch->character, c.character) << c.code;
    }
    // 58 is just above the code of 9 and 64 just below that of A, so these two check the edges of
    // the ranges.
    EXPECT_FALSE(TrainingCharacterFor(TrainingKind::Num, 58));
    EXPECT_FALSE(TrainingCharacterFor(TrainingKind::Lat, 64));
    EXPECT_FALSE(TrainingCharacterFor(TrainingKind::Rus, 168)); // Ё
}

// Russian runs through the real button action: every letter written is the one whose
// sign was heard just before it, by the code book, and all 32 letters come up.
TEST(TrainingTest, RussianLettersSoundTheirCodeBookSigns) {
    // One object plays both hosts, so a press by the training goes through the real button action
    // to the keyer and ends as a sign in the listener. The listener must be declared before the
    // keyer, and the keyer before the actions.
    struct Window : TrainingHost, KeyboardHost {
        SignListener device;
        Keyer keyer{device, device};
        KeyboardActions actions{keyer, *this};
        // Starts as Latin: unless the run sets Russian before its first press, the buttons would
        // sound Latin signs.
        Layout layout = Layout::Lat;
        std::map<char32_t, std::string> heardBefore; // letter: the sign heard before it
        void setLayout(Layout l) override { layout = l; }
        void setEditorGrey(bool) override {}
        void emptyEditor() override {}
        void runButton(Key key) override { actions.Click(key); }
        void appendToEditor(char32_t c) override {
            if (c == U' ')
                return;
            // emplace stores a sign only when the letter is new; for a letter met again the first
            // sign stays, and the check compares the new one with it.
            const auto [it, added] = heardBefore.emplace(c, device.heard);
            EXPECT_EQ(it->second, device.heard) << "one letter, two signs";
            // Cleared after each letter, so the next one is compared with its own sign alone.
            device.heard.clear();
        }
        void wordGap() override {}
        Layout currentLayout() const override { return layout; }
        void setSignPicture(const std::string&, Key, Layout) override {}
        std::optional<char32_t> lastEditorCharacter() const override { return std::nullopt; }
    } window;
    window.keyer.SetStartupValues();
    RandomGenerator random;
    Training training{window.keyer, window, random};
    // A run brings 125 letters and the generator carries on between runs, so up to 1250 letters
    // are drawn. The loop stops as soon as all 32 have come up.
    for (int run = 0; run < 10 && window.heardBefore.size() < 32; ++run)
        training.Run(TrainingKind::Rus);
    ASSERT_EQ(window.heardBefore.size(), 32u);
    for (const auto& [letter, sign] : window.heardBefore) {
        ASSERT_TRUE(letter >= U'А' && letter <= U'Я');
        const CodeBookEntry* entry = nullptr;
        for (const CodeBookEntry& e : CodeBook::Entries())
            if (e.russian == letter + 32) // the small letter of the same code book row
                entry = &e;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(sign, entry->russianSign.code) << entry->name;
    }
}

TEST(TrainingTest, ErrorInTheMiddleStillRestoresTheWindow) {
    Trainer t;
    // The first group and the A of the second make six presses. The seventh throws before its
    // letter is written, which shows that a button sounds before its character is appended.
    t.window.failAt = 7;
    EXPECT_THROW(t.training.Run(TrainingKind::Lat), std::runtime_error);
    EXPECT_FALSE(t.window.grey);
    EXPECT_EQ(t.keyer.state().ShowSigns, 1);
    EXPECT_EQ(Utf8(t.window.editor), "NLSFL A"); // what was written stays
}

TEST(TrainingTest, GeneratorStepsAndRange) {
    RandomGenerator r;
    EXPECT_EQ(r.RandomBelow(1), 0);
    // The seed steps even when the range leaves only one result: 0 * 134775813 + 1 = 1.
    EXPECT_EQ(r.RandomSeed, 1u);
    r.RandomSeed = 0xFFFFFFFFu;
    // The new seed must wrap to 32 bits before the 64-bit product is formed. Here it becomes
    // 4160191484, and that times 224, shifted down by 32 bits, gives 216.
    EXPECT_EQ(r.RandomBelow(224), static_cast<std::int32_t>(
                                      (std::uint64_t(0xFFFFFFFFu * 134775813u + 1u) * 224) >> 32));
    for (int i = 0; i < 10000; ++i) {
        const auto v = r.RandomBelow(91);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 91);
    }
}

} // namespace
} // namespace kelvo
