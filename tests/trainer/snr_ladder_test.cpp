// The S/N ladder: its rule, its place kept in the history, and the threshold it finds.
#include "practice/snr_ladder.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// Builds small practice histories by hand and checks what the ladder reads from them. One run's
// S/N and accuracy give the next S/N, the history picks which run counts for a selection, and the
// mean of recent runs becomes a threshold put into words. Histories grow by appending, so later
// checks in a test depend on the records pushed before them.
const PracticeSelection kLat{PracticeSet::Lat, 0};
const PracticeSelection kLesson3{PracticeSet::Lat, 3};

PracticeRecord LadderRun(PracticeSelection selection, int snr, double accuracy,
                         bool ladder = true) {
    PracticeRecord r;
    // The time is the same in every record, so only the place in the vector tells which run came
    // last.
    r.time = "2026-12-16T01:30:00Z";
    r.selection = selection;
    r.characterWpm = r.effectiveWpm = 20;
    r.groups = 1;
    r.sent = r.copied = U"KMRSU";
    r.accuracy = accuracy;
    r.band.on = true;
    r.band.snrDb = snr;
    r.ladder = ladder;
    return r;
}

TEST(SnrLadder, StepsDownAfterAGoodCopyAndUpAfterAPoorOne) {
    // At 90 % or more the S/N drops 2 dB, below that it rises 2 dB, and the result is clamped to
    // -15..30: from -14 a good copy gives -15, not -16.
    const struct {
        int snr;
        double accuracy;
        int next;
    } kCases[] = {
        {10, 90.0, 8},    {10, 100.0, 8},    {10, 89.9, 12},
        {10, 0.0, 12},    {0, 95.0, -2},     {-13, 95.0, -15}, // to the floor
        {-14, 95.0, -15}, {-15, 100.0, -15},                   // held there
        {28, 50.0, 30},   {29, 50.0, 30},    {30, 10.0, 30},   // held at the top
        {-15, 10.0, -13},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(NextLadderSnr(c.snr, c.accuracy), c.next) << c.snr << " dB, " << c.accuracy;
}

TEST(SnrLadder, TheNextRunFollowsTheLastLadderRunOfTheSelection) {
    EXPECT_EQ(LadderSnr({}, kLat, 6), 6); // the first run: the S/N shown
    EXPECT_EQ(LadderSnr({}, kLat, 45), 30);
    EXPECT_EQ(LadderSnr({}, kLat, -20), -15);

    std::vector<PracticeRecord> h{LadderRun(kLat, 10, 95)};
    EXPECT_EQ(LadderSnr(h, kLat, 20), 8);
    h.push_back(LadderRun(kLat, 8, 80));
    EXPECT_EQ(LadderSnr(h, kLat, 20), 10);
    // Neither another selection's ladder nor a run off the ladder moves it.
    h.push_back(LadderRun(kLesson3, -5, 100));
    h.push_back(LadderRun(kLat, 0, 100, false));
    PracticeRecord clean = LadderRun(kLat, 10, 100);
    clean.band.on = false;
    h.push_back(clean);
    // The last run that counts is still the one at 8 dB with 80 %, so the next is 8 + 2 = 10.
    EXPECT_EQ(LadderSnr(h, kLat, 20), 10);
    EXPECT_EQ(LadderSnr(h, kLesson3, 20), -7);
    // With no ladder run of its own, a selection starts from the S/N passed in.
    EXPECT_EQ(LadderSnr(h, {PracticeSet::Num, 0}, 20), 20);
    EXPECT_EQ(SnrOverLadderRuns(h, kLat), (std::vector<double>{10, 8}));
}

TEST(SnrLadder, ThresholdIsTheMeanOfTheLastSixLadderRuns) {
    EXPECT_FALSE(LadderThreshold({}, kLat));
    std::vector<PracticeRecord> h;
    for (int snr : {20, 18, 16, 14, 12})
        h.push_back(LadderRun(kLat, snr, 95));
    h.push_back(LadderRun(kLesson3, -15, 95));    // another selection
    h.push_back(LadderRun(kLat, -15, 95, false)); // not a ladder run
    auto t = LadderThreshold(h, kLat);
    ASSERT_TRUE(t);
    // Five runs count: (20 + 18 + 16 + 14 + 12) / 5 = 16.
    EXPECT_DOUBLE_EQ(t->snrDb, 16);
    EXPECT_EQ(t->runs, 5u);
    for (int snr : {10, 12, 10})
        h.push_back(LadderRun(kLat, snr, 95));
    t = LadderThreshold(h, kLat); // 16 14 12 10 12 10
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->snrDb, 74.0 / 6);
    EXPECT_EQ(t->runs, 6u);
}

TEST(SnrLadder, ThresholdInWords) {
    const struct {
        SnrThreshold threshold;
        const char* text;
    } kCases[] = {
        {{4.0, 6}, "S/N threshold: about +4 dB in 2500 Hz (the last 6 ladder runs)."},
        {{-3.5, 6}, "S/N threshold: about -4 dB in 2500 Hz (the last 6 ladder runs)."},
        {{0.4, 6}, "S/N threshold: about 0 dB in 2500 Hz (the last 6 ladder runs)."},
        {{12.3, 2}, "S/N threshold: about +12 dB in 2500 Hz (the 2 ladder runs so far)."},
        {{8, 1}, "S/N threshold: about +8 dB in 2500 Hz (the one ladder run so far)."},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ThresholdText(c.threshold), c.text);
}

} // namespace
} // namespace kelvo
