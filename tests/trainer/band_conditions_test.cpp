// Band conditions in words, as the history keeps them, and the "Band" choice of the copy
// practice: which choice a set of details is, and what a run then sounds in.
#include "band/band_choice.h"
#include "band/band_conditions.h"

#include <gtest/gtest.h>

namespace kelvo::band {
namespace {

// Switched on with the given S/N and defaults for the rest. The defaults matter to the tests:
// described, they give only the S/N and the 500 Hz filter.
BandConditions On(int snr = 10) {
    BandConditions c;
    c.on = true;
    c.snrDb = snr;
    return c;
}

// Sets every item to something that sounds, mostly at the end of its range: the tests use it to
// see that none is lost and that it is like no preset.
BandConditions Everything() {
    BandConditions c = On(-15);
    c.qsb = Fading::Flutter;
    c.qsbDepth = 0;
    c.qrm = 3;
    c.qrn = Static::Heavy;
    c.filterHz = 1000;
    c.keying = {KeyingStyle::Bug, 50, 200, true};
    return c;
}

// Text to conditions and back again. The history keeps the text, so a change of wording here would
// leave older entries unreadable.
TEST(BandConditions, DescriptionsRoundTrip) {
    BandConditions hidden = On(0); // what does not sound is not kept
    hidden.qsbDepth = 30;
    hidden.keying.variation = 45;
    // Every detail is set and yet the text is "Off": reading it back gives the defaults, not these
    // values.
    BandConditions offWithDetails = Everything();
    offWithDetails.on = false;
    BandConditions human = On(30);
    human.qsb = Fading::Slow;
    human.qsbDepth = 100;
    human.keying = {KeyingStyle::Human, 20, 40, true};
    human.filterHz = 250;
    const struct {
        const char* name;
        BandConditions conditions;
        const char* text;
    } kCases[] = {
        {"off", BandConditions{}, "Off"},
        {"off keeps no details", offWithDetails, "Off"},
        {"on, nothing else", On(), "S/N +10 dB in 2500 Hz, filter 500 Hz"},
        {"0 dB has no sign, and hidden values are not said", hidden,
         "S/N 0 dB in 2500 Hz, filter 500 Hz"},
        {"every item at its edge", Everything(),
         "S/N -15 dB in 2500 Hz, QSB flutter 0%, QRM 3, QRN heavy, filter 1000 Hz, "
         "keying bug 50%, chirp 200 Hz, clicks"},
        {"human keying", human,
         "S/N +30 dB in 2500 Hz, QSB slow 100%, filter 250 Hz, keying human 20%, chirp 40 Hz, "
         "clicks"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeConditions(c.conditions), c.text);
        const auto back = ParseConditions(c.text);
        ASSERT_TRUE(back);
        // Compared with the normalized conditions and not the original ones. For "hidden" the
        // depth of 30 and the variation of 45 are not in the text, so they cannot come back.
        EXPECT_EQ(*back, Normalized(c.conditions));
        // Describing what was read must give the same text, so storing it again changes nothing.
        EXPECT_EQ(DescribeConditions(*back), c.text);
    }
    // Each preset must survive the way through text well enough to be recognised by name.
    for (const BandPreset& preset : BandPresets()) {
        SCOPED_TRACE(std::string(preset.name));
        const auto back = ParseConditions(DescribeConditions(preset.conditions));
        ASSERT_TRUE(back);
        EXPECT_EQ(PresetName(*back), preset.name);
    }
}

// The parser takes the exact form or nothing: case, spaces, order, units and ranges all count, and
// a bad item refuses the whole text instead of being dropped.
TEST(BandConditions, WhatIsNotADescriptionIsRefused) {
    // Valid by itself, so in the texts built on it the part put before or after it is what gets
    // them refused.
    const std::string snr = "S/N +10 dB in 2500 Hz";
    for (const std::string& text :
         {std::string(), std::string("off"), std::string("OFF"), std::string(" Off"),
          std::string("S/N +10 dB"), std::string("S/N +10 dB in 500 Hz"),
          std::string("S/N 10.5 dB in 2500 Hz"), std::string("S/N +31 dB in 2500 Hz"),
          std::string("S/N -16 dB in 2500 Hz"), std::string("S/N +-5 dB in 2500 Hz"),
          std::string("S/N + dB in 2500 Hz"), std::string("QRM 2"), // the S/N comes first
          std::string("QRM 2, ") + snr, snr + ", ", snr + ",QRM 2", snr + ", , QRM 2",
          snr + ", QSB off 100%", snr + ", QSB slow", snr + ", QSB slow 101%",
          snr + ", QSB slow -1%", snr + ", QSB gentle 50%", snr + ", QRM 0", snr + ", QRM 4",
          snr + ", QRM two", snr + ", QRN off", snr + ", QRN medium", snr + ", filter 99 Hz",
          snr + ", filter 1001 Hz", snr + ", filter 500", snr + ", keying exact 20%",
          snr + ", keying human 51%", snr + ", keying human", snr + ", chirp 0 Hz",
          snr + ", chirp 201 Hz", snr + ", clicks please", snr + ", unknown",
          // Given twice, an item has no one value.
          snr + ", " + snr, snr + ", QRM 1, QRM 2", snr + ", clicks, clicks",
          snr + ", filter 500 Hz, filter 600 Hz"})
        EXPECT_FALSE(ParseConditions(text)) << '"' << text << '"';
}

TEST(BandConditions, PresetsAreNamedWhateverDoesNotSound) {
    ASSERT_EQ(BandPresets().size(), 5u);
    const char* names[] = {"Quiet band", "Weak signal", "Fading", "Crowded band", "Summer static"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(BandPresets()[i].name, names[i]);
        EXPECT_EQ(PresetName(BandPresets()[i].conditions), names[i]);
    }
    BandConditions quiet = BandPresets()[0].conditions;
    // Both values are changed from the preset's, and the name still fits because neither can be
    // heard.
    quiet.qsbDepth = 20;        // no fading: its depth does not sound
    quiet.keying.variation = 5; // exact keying: no variation sounds
    EXPECT_EQ(PresetName(quiet), "Quiet band");
    // The filter does sound, so a shift to 550 Hz is enough to lose the name.
    quiet.filterHz = 550;
    EXPECT_FALSE(PresetName(quiet));
    // Conditions that are off have no preset's name, even when every detail matches one.
    BandConditions off = BandPresets()[0].conditions;
    off.on = false;
    EXPECT_FALSE(PresetName(off));
}

TEST(BandChoice, ListsOffThePresetsAndCustom) {
    const auto names = BandChoiceNames();
    // "Off", five presets and "Custom" make seven. The first entry shifts the presets by one, so
    // preset 1, "Weak signal", is at choice 2, and "Custom" is last, at 6.
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), "Off");
    EXPECT_EQ(names[2], "Weak signal");
    EXPECT_EQ(names.back(), "Custom");
    EXPECT_EQ(CustomChoice(), 6);
}

TEST(BandChoice, DetailsShowThePresetTheyAreElseCustom) {
    // Preset 2, hence choice 3 in the table below. Each variant differs from it in one value, so
    // the choice found can be put down to that value.
    BandConditions fading = BandPresets()[2].conditions;
    BandConditions fadingOff = fading;
    fadingOff.on = false;
    BandConditions stronger = fading;
    // 1 dB more is a difference that sounds, so the details no longer are the preset and show as
    // "Custom".
    stronger.snrDb += 1;
    BandConditions weak = BandPresets()[1].conditions;
    weak.qsbDepth = 40; // weak signal has no fading: the depth does not count
    const struct {
        const char* name;
        BandConditions details;
        int choice;
    } kCases[] = {
        {"off", fadingOff, kChoiceOff},
        {"a preset", fading, 3},
        {"a preset with a value that does not sound", weak, 2},
        {"one detail changed", stronger, CustomChoice()},
        {"nothing like a preset", Everything(), CustomChoice()},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ChoiceFor(c.details), c.choice) << c.name;
}

TEST(BandChoice, APresetFillsTheDetailsAndOffKeepsThem) {
    // The depth of 35 and variation of 10 serve as marks: found again after a choice, they show
    // that the user's own values were kept.
    BandConditions mine = Everything();
    mine.qsbDepth = 35;
    mine.keying.variation = 10;
    // A preset: its details, switched on, and what it leaves unsaid kept as it was.
    for (int choice = 1; choice <= static_cast<int>(BandPresets().size()); ++choice) {
        SCOPED_TRACE(choice);
        const BandConditions filled = DetailsFor(choice, mine);
        EXPECT_TRUE(filled.on);
        // Compared normalized, since a filled set may still hold the user's values where the
        // preset is silent. Choice 1 is preset 0, hence the minus one.
        EXPECT_EQ(Normalized(filled),
                  Normalized(BandPresets()[static_cast<std::size_t>(choice - 1)].conditions));
        // The way back: filling in a preset and asking which choice it is must give the same
        // choice, or the box would jump to another entry.
        EXPECT_EQ(ChoiceFor(filled), choice);
    }
    // The quiet band has no fading and exact keying, so it has no use for a depth or a variation,
    // and 35 and 10 remain.
    const BandConditions quiet = DetailsFor(1, mine);
    EXPECT_EQ(quiet.qsbDepth, 35);
    EXPECT_EQ(quiet.keying.variation, 10);
    // Off leaves every detail as it is; Custom switches them on as they stand.
    BandConditions off = DetailsFor(kChoiceOff, mine);
    EXPECT_FALSE(off.on);
    // With the switch turned back on, the set must equal the original in full, without
    // normalizing: choosing "Off" may change nothing else.
    off.on = true;
    EXPECT_EQ(off, mine);
    EXPECT_EQ(DetailsFor(CustomChoice(), off), mine);
}

TEST(BandChoice, RunConditions) {
    BandConditions details = Everything();
    details.on = false;
    // Without a ladder S/N the switch decides: the run gets default conditions, not the details
    // with the switch off.
    EXPECT_EQ(RunConditions(details, std::nullopt), BandConditions{}); // off: a clean run
    details.on = true;
    EXPECT_EQ(RunConditions(details, std::nullopt), details);
    // The ladder: the details as they stand, on whatever the choice, at the ladder's S/N.
    for (bool on : {false, true}) {
        details.on = on;
        // The ladder's 4 dB takes the place of the -15 dB in the details. The switch is forced on
        // even for details that are off, since a ladder needs a band to measure in.
        const BandConditions ladder = RunConditions(details, 4);
        EXPECT_TRUE(ladder.on);
        EXPECT_EQ(ladder.snrDb, 4);
        EXPECT_EQ(ladder.keying, details.keying);
        EXPECT_EQ(ladder.qrm, details.qrm);
    }
    // A ladder value outside the range is held to its nearest end, so 99 becomes the highest S/N
    // and -99 the lowest.
    EXPECT_EQ(RunConditions(details, 99).snrDb, kMaxSnrDb);
    EXPECT_EQ(RunConditions(details, -99).snrDb, kMinSnrDb);
}

} // namespace
} // namespace kelvo::band
