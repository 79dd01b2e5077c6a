// The copy practice in words: checked copies, and chart summaries and rows.
#include "practice/practice_speech.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvo {
namespace {

// Shares are rounded to whole percent, so 89.6 reads 90%, and a single run is given without last
// and best. Two runs already name both, even where they are the same run, as in 10 then 100.
TEST(PracticeSpeech, RunsSummary) {
    const struct {
        std::vector<double> runs;
        const char* summary;
    } kCases[] = {
        {{}, "No checked runs yet"},
        {{89.6}, "Accuracy over 1 run: 90%"},
        // The best need not be the last, nor the last the best.
        {{50, 96.2, 70, 80, 90, 90, 91, 92, 60, 70, 85, 90},
         "Accuracy over 12 runs: last 90%, best 96%"},
        {{10, 100}, "Accuracy over 2 runs: last 100%, best 100%"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(RunsSummary(c.runs), c.summary);
    // A timing spread: its own name, and the least is the best.
    EXPECT_EQ(RunsSummary({30, 12.4, 18}, "Timing spread", true),
              "Timing spread over 3 runs: last 18%, best 12%");
}

// A character without an accuracy is counted, not listed as 0%. In the longest case K and L tie at
// 55 and stay in the order given, R at 70 falls between weakest and best and is left out, and T at
// 99.6 would also print as 100%, yet E with its full 100 is the one named.
TEST(PracticeSpeech, CharactersSummary) {
    using C = CharacterAccuracy;
    // An empty optional, which differs from 0: a character heard and copied wrong has a value.
    const std::optional<double> none;
    const struct {
        std::vector<C> characters;
        const char* summary;
    } kCases[] = {
        {{}, "No characters"},
        {{{U'K', none}, {U'M', none}}, "None of the 2 characters heard yet"},
        // Few heard: all of them, weakest first; punctuation in words.
        {{{U'K', 100}, {U',', 40}, {U'M', none}},
         "Accuracy per character: comma 40%, K 100%; 1 not heard yet"},
        // Many: the three weakest and the best; equal ones keep their order.
        {{{U'E', 100}, {U'Q', 40}, {U'K', 55}, {U'L', 55}, {U'R', 70}, {U'T', 99.6}},
         "Accuracy per character: weakest Q 40%, K 55%, L 55%; best E 100%"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CharactersSummary(c.characters), c.summary);
}

TEST(PracticeSpeech, TableRowsHoldWhatTheChartsShow) {
    // Row labels count the runs from 1, and 75.4 is rounded as in the summary.
    const std::vector<TableRow> runs = RunRows({75.4, 90});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].label, "1");
    EXPECT_EQ(runs[0].value, "75%");
    EXPECT_EQ(runs[1].label, "2");
    EXPECT_EQ(runs[1].value, "90%");

    // Unlike the summary, the table keeps a row for an unheard character. Punctuation keeps its
    // sign as the label and gets words in spokenLabel.
    const std::vector<TableRow> characters = CharacterRows({{U'.', 50}, {U'ж', std::nullopt}});
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].label, ".");
    EXPECT_EQ(characters[0].spokenLabel, "full stop");
    EXPECT_EQ(characters[0].value, "50%");
    EXPECT_EQ(characters[1].label, "ж");
    EXPECT_EQ(characters[1].value, "not heard yet");
}

// A positive ratio carries its plus sign and zero carries none. Of 10, -3, 0, 2 the last is +2 and
// the lowest -3.
TEST(PracticeSpeech, TheSnrOfLadderRuns) {
    const struct {
        std::vector<double> snr;
        const char* summary;
    } kCases[] = {
        {{}, "No ladder runs yet"},
        {{4}, "S/N over 1 ladder run: +4 dB"},
        // The lowest is the best: the weakest signal copied.
        {{10, -3, 0, 2}, "S/N over 4 ladder runs: last +2 dB, lowest -3 dB"},
        {{0, 0}, "S/N over 2 ladder runs: last 0 dB, lowest 0 dB"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(SnrRunsSummary(c.snr), c.summary);
    const std::vector<TableRow> rows = SnrRows({-3, 12});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "1");
    EXPECT_EQ(rows[0].value, "-3 dB");
    EXPECT_EQ(rows[1].value, "+12 dB");
}

// The spoken form replaces signs and units by words. The singular follows the size without its
// sign, so -1 gives "minus 1 decibel", while 0 takes the plural.
TEST(PracticeSpeech, TheSnrOfARunShownAndSpoken) {
    const struct {
        int snr;
        const char* shown;
        const char* spoken;
    } kCases[] = {
        {4, "At S/N +4 dB in 2500 Hz.",
         "At a signal-to-noise ratio of plus 4 decibels in 2500 hertz."},
        {-1, "At S/N -1 dB in 2500 Hz.",
         "At a signal-to-noise ratio of minus 1 decibel in 2500 hertz."},
        {0, "At S/N 0 dB in 2500 Hz.", "At a signal-to-noise ratio of 0 decibels in 2500 hertz."},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(SnrScoreText(c.snr), c.shown);
        EXPECT_EQ(SnrScoreSpoken(c.snr), c.spoken);
    }
}

// Wrong and extra characters are quoted as typed, missed ones as sent. In "kxrz" against KMR, x
// stands in for M, r is right and z is left over.
TEST(PracticeSpeech, ResultInWordsNamesEveryError) {
    const struct {
        std::vector<std::u32string> sent;
        const char32_t* copy;
        const char* words;
    } kCases[] = {
        {{U"KMR", U"AB"}, U"kmr ab", "Group 1 KMR: all right. Group 2 AB: all right"},
        {{U"KMR", U"AB"}, U"kmr a", "Group 1 KMR: all right. Group 2 AB: B missed"},
        {{U"KMR"}, U"kxrz", "Group 1 KMR: M copied as x, extra z"},
        {{U"K.R"}, U"kr", "Group 1 K.R: full stop missed"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ResultInWords(CheckCopy(c.sent, c.copy)), c.words) << c.words;
}

} // namespace
} // namespace kelvo
