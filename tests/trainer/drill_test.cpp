// The callsign drill without a window: the score, call lists, an attempt, its history and
// the sound of a call, measured on its samples.
#include "audio/tone_shape.h"
#include "drill/attempt_summary.h"
#include "drill/call_list.h"
#include "drill/call_renderer.h"
#include "drill/drill_attempt.h"
#include "drill/drill_history.h"
#include "drill/drill_score.h"
#include "drill/recognition_clock.h"
#include "error_of.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

using namespace kelvo;
using namespace kelvo::drill;
namespace fs = std::filesystem;

namespace {

// Score ----------------------------------------------------------------------------------------

TEST(DrillScore, FollowsTheRuleForEachKindOfAnswer) {
    // K1ABC at 20 WPM (100 CpM): 2 x 5 x 100 = 1000 points when right.
    // clang-format off
    const struct {
        // The divisor grows with the errors: 5 for one, 10 for two, 15 for three, and from four on
        // the call earns nothing. W1AW answered W1XXX has three errors: two replaced letters and
        // one extra. So 2 x 4 x 100 = 800 is divided by 15, giving 53.
        const char32_t* sent;
        const char32_t* typed;
        // Speed enters as characters per minute, five for each WPM. The slow case shows that the
        // slash counts towards the length: 2 x 9 characters x 25 = 450.
        double wpm;
        int wrong;
        int points;
    } cases[] = {
        {U"K1ABC", U"K1ABC",   20, 0, 1000},
        {U"K1ABC", U"K1ABX",   20, 1, 200},  // 1000 / 5
        {U"K1ABC", U"K1AXX",   20, 2, 100},  // 1000 / 10
        {U"K1ABC", U"K1XXX",   20, 3, 67},   // 1000 / 15 = 66.7, rounded
        {U"K1ABC", U"KXXXX",   20, 4, 0},
        {U"K1ABC", U"",        20, 5, 0},
        {U"K1ABC", U"K1AC",    20, 1, 200},  // a missed letter is one error, not three
        {U"K1ABC", U"K1ABBC",  20, 1, 200},  // and an extra one too
        {U"K1ABC", U"K1BC",    20, 1, 200},
        {U"K1ABC", U"k1abc",   20, 0, 1000}, // lower case typed
        {U"K1ABC", U" K1ABC ", 20, 0, 1000}, // blanks around are no characters
        {U"W1AW",  U"W1XXX",   20, 3, 53},   // 800 / 15; the sent call's length counts
        {U"DL1ABC", U"DL1ABC", 21, 0, 1260}, // 2 x 6 x 105
        {U"DL1ABC", U"DL1AB",  60, 1, 720},  // 3600 / 5
        {U"EA8/DL1AB", U"EA8/DL1AB", 5, 0, 450},
    };
    // clang-format on
    for (const auto& c : cases) {
        const CallScore s = ScoreCall(c.sent, c.typed, c.wpm);
        // The label names the failing case, since all the cases share these expectations.
        const std::string what = ToUtf8(c.sent) + " typed \"" + ToUtf8(c.typed) + "\"";
        EXPECT_EQ(s.wrong, c.wrong) << what;
        EXPECT_EQ(s.points, c.points) << what;
        EXPECT_EQ(s.right(), c.wrong == 0) << what;
    }
}

TEST(DrillScore, MarksAreCopyPracticesAlignment) {
    // The B is left out in the middle, so the C must still pair with C. Comparing position by
    // position would mark two characters wrong instead of one.
    const CallScore s = ScoreCall(U"K1ABC", U"k1ac", 20);
    // A mark holds the sent character and the typed one as it was typed, here in lower case. A
    // missed character has 0 in the typed place.
    const std::vector<MarkedCharacter> expected{{Mark::Right, U'K', U'k'},
                                                {Mark::Right, U'1', U'1'},
                                                {Mark::Right, U'A', U'a'},
                                                {Mark::Missed, U'B', 0},
                                                {Mark::Right, U'C', U'c'}};
    EXPECT_EQ(s.marks, expected);
}

TEST(DrillScore, SpeedStepsWithinItsLimits) {
    // clang-format off
    const struct {
        // The next speed is the present one plus or minus the step, held between 5 and 60 WPM.
        // From 59 a right answer would give 61 and stops at 60; from 6 a wrong one would give 4
        // and stops at 5. Step 0 leaves the speed alone.
        double wpm;
        bool right;
        double step;
        double next;
    } cases[] = {
        {20, true,  2, 22},
        {20, false, 2, 18},
        {59, true,  2, 60},
        {60, true,  2, 60},
        {6,  false, 2, 5},
        {5,  false, 2, 5},
        {5,  true,  2, 7},
        {60, false, 2, 58},
        {20, true,  0, 20},
        {20, false, 0, 20},
        {60, true,  0.5, 60},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NextSpeed(c.wpm, c.right, c.step), c.next)
            << c.wpm << (c.right ? " right" : " wrong") << " step " << c.step;
    EXPECT_DOUBLE_EQ(CharactersPerMinute(20), 100);
}

// Call lists -----------------------------------------------------------------------------------

TEST(DrillCallList, ReadsCallsAndCountsWhatIsNoCall) {
    // The text starts with a UTF-8 byte order mark, which must not hide the # behind it; otherwise
    // the first line would count as skipped. The calls also cover blanks and a tab around a call,
    // lower case, a CRLF ending and a last line without a line break.
    const CallList list = ReadCallList("\xEF\xBB\xBF# Super check partial, 2026\n"
                                       "\n"
                                       "  dl1abc \t\n"
                                       "K1ABC\r\n"
                                       "not a call\n"
                                       "   # an indented comment\n"
                                       "EA8/DL1AB\n"
                                       "   \n"
                                       "Q1ABC\n"
                                       "W1AW/4"); // no line break at the end
    EXPECT_EQ(list.calls, (std::vector<std::string>{"DL1ABC", "K1ABC", "EA8/DL1AB", "W1AW/4"}));
    // Only lines that hold something else than a call are counted; empty lines, blank lines and
    // comments, indented ones too, are not.
    EXPECT_EQ(list.skipped, 2); // "not a call", and Q is no prefix
}

TEST(DrillCallList, LoadsAFile) {
    test::ScratchFolder scratch("kelvo-drill");
    const fs::path path = scratch.path() / "MASTER.SCP";
    std::string text = "# calls\n";
    // The digit repeats every 10 lines and the letter every 26, so the calls repeat after 130
    // lines. The expected size of 2000 therefore also shows that duplicates stay in the list.
    for (int i = 0; i < 2000; ++i)
        text += "dl" + std::to_string(i % 10) + std::string(1, char('A' + i % 26)) + "B\n";
    text += "?\n";
    test::WriteFileText(path, text);
    const CallList list = LoadCallList(path.string());
    // This has to stop the test on failure, because front() and back() of an empty vector are
    // undefined.
    ASSERT_EQ(list.calls.size(), 2000u);
    EXPECT_EQ(list.calls.front(), "DL0AB");
    // The last line has i = 1999: the digit is 9, and 1999 % 26 = 23 gives the letter X.
    EXPECT_EQ(list.calls.back(), "DL9XB");
    EXPECT_EQ(list.skipped, 1);
}

TEST(DrillCallList, AFileWithoutACallSaysWhy) {
    test::ScratchFolder scratch("kelvo-drill");
    const std::string empty = (scratch.path() / "empty.scp").string();
    const std::string comments = (scratch.path() / "comments.scp").string();
    const std::string bad = (scratch.path() / "bad.scp").string();
    const std::string missing = (scratch.path() / "missing.scp").string();
    test::WriteFileText(empty, "");
    test::WriteFileText(comments, "# only a comment\n\n");
    // Three of these lines count as no callsign: "hello", "1234" and "K". The comment and the
    // empty line do not, which gives the 3 in the message.
    test::WriteFileText(bad, "# a list\nhello\n1234\n\nK\n");
    // A list without a call is an error, not an empty result. The message mentions skipped lines
    // only when there were some, and for a failed open or read it ends with the system's own
    // reason. A folder can be opened for reading on Linux, but the read then fails with EISDIR,
    // hence "read" instead of "open".
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {empty, "The file \"" + empty + "\" holds no call."},
        {comments, "The file \"" + comments + "\" holds no call."},
        {bad, "The file \"" + bad + "\" holds no call: 3 lines were not callsigns."},
        {missing, "Cannot open file \"" + missing + "\". " + std::strerror(ENOENT)},
        {scratch.path().string(),
         "Cannot read file \"" + scratch.path().string() + "\". " + std::strerror(EISDIR)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::ErrorOf([&] { LoadCallList(c.path); }), c.message);
}

TEST(DrillCallList, AFileWithoutReadPermissionSaysWhy) {
    // Root passes the permission check, so the file would load and no error would come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads anything: run as an unprivileged user (setpriv)";
    test::ScratchFolder scratch("kelvo-drill");
    const fs::path path = scratch.path() / "locked.scp";
    test::WriteFileText(path, "K1ABC\n");
    // fs::permissions replaces the whole mode by default, so the owner keeps write permission only
    // and opening for reading fails with EACCES.
    fs::permissions(path, fs::perms::owner_write);
    EXPECT_EQ(test::ErrorOf([&] { LoadCallList(path.string()); }),
              "Cannot open file \"" + path.string() + "\". " + std::strerror(EACCES));
}

// The attempt ----------------------------------------------------------------------------------

DrillSettings Settings(double startWpm = 20, double step = 2) {
    // What is not set here keeps its default; the tests below rely on the pitch of 700 Hz that
    // does not vary.
    DrillSettings s;
    s.startWpm = startWpm;
    s.stepWpm = step;
    // This matches the four entries of kCalls, but an attempt takes its length from the list it is
    // given: other tests pass one call or 200 with this same setting.
    s.calls = 4;
    return s;
}

// The lengths 5, 5, 4 and 5 go into the expected scores below, so a changed call changes those
// sums.
const std::vector<std::string> kCalls{"K1ABC", "DL2XY", "W1AW", "G4ABC"};

TEST(DrillAttempt, AScriptedAttemptEndedEarly) {
    DrillAttempt a(Settings(), kCalls, 1);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a.currentCall(), "K1ABC");
    EXPECT_EQ(a.currentPitch(), 700);

    // The answer is scored at the speed the call was sent at, and only then does the speed move;
    // the result keeps both, 20 and 22.
    const CallResult& first = a.Answer("K1ABC", 450.0); // right at 20: 1000
    EXPECT_EQ(first.score.points, 1000);
    EXPECT_DOUBLE_EQ(first.wpm, 20);
    EXPECT_DOUBLE_EQ(first.nextWpm, 22);
    EXPECT_DOUBLE_EQ(a.currentWpm(), 22);

    a.Answer("DL2XX", 700.0); // one wrong at 22: 2 x 5 x 110 / 5 = 220
    EXPECT_DOUBLE_EQ(a.currentWpm(), 20);
    // A wrong answer does not take an attempt off the top list, and an attempt still running is
    // not ruled out either.
    EXPECT_TRUE(a.countsForTopList());

    EXPECT_EQ(a.currentCall(), "W1AW");
    // Repeat marks the current call only. Its points stay whole, 2 x 4 x 100 = 800, but the
    // attempt no longer counts for the top list.
    a.Repeat();
    const CallResult& third = a.Answer("w1aw", std::nullopt); // right at 20: 800
    EXPECT_TRUE(third.repeated);
    EXPECT_EQ(third.score.points, 800);
    EXPECT_FALSE(a.finished());

    a.End(); // before G4ABC
    EXPECT_TRUE(a.finished());
    EXPECT_TRUE(a.partial());
    EXPECT_FALSE(a.countsForTopList());
    // 1000 + 220 + 800; the call that was never answered adds nothing.
    EXPECT_EQ(a.score(), 2020);
    // The best speed is the highest one a call was sent at, even if the answer was wrong: only
    // DL2XY went out at 22, and it was missed. The 22 WPM due after the third answer does not
    // matter here, as no call was sent at it.
    EXPECT_DOUBLE_EQ(a.bestWpm(), 22);
    EXPECT_EQ(a.callsRight(), 2);
    ASSERT_EQ(a.results().size(), 3u);
    EXPECT_FALSE(a.results()[0].repeated);
    // Answering a finished attempt is a caller's error. It throws, and the results stay as they
    // were.
    EXPECT_THROW(a.Answer("G4ABC", std::nullopt), std::logic_error);
    EXPECT_EQ(a.results().size(), 3u);
}

TEST(DrillAttempt, WhatCountsForTheTopList) {
    // Runs a whole attempt with right answers throughout, so that only the settings, a repeat or a
    // late End can decide about the top list.
    auto run = [](DrillSettings settings, bool repeat, bool endAfterLast) {
        DrillAttempt a(settings, kCalls, 7);
        for (std::size_t i = 0; i < kCalls.size(); ++i) {
            // The repeat comes at the last call, so a single one anywhere in the attempt is enough
            // to rule it out.
            if (repeat && i == 3)
                a.Repeat();
            a.Answer(kCalls[i], 500.0);
        }
        if (endAfterLast)
            a.End();
        EXPECT_TRUE(a.finished());
        EXPECT_FALSE(a.partial()); // every call answered
        return a;
    };
    const DrillAttempt plain = run(Settings(), false, false);
    EXPECT_TRUE(plain.countsForTopList());
    EXPECT_EQ(plain.callsRight(), 4);
    EXPECT_DOUBLE_EQ(plain.bestWpm(), 26); // sent at 20, 22, 24 and 26
    // 2 x CpM x length: 1000 + 1100 + 960 + 1300
    EXPECT_EQ(plain.score(), 4360);

    EXPECT_TRUE(run(Settings(), false, true).countsForTopList()); // Escape after the last

    EXPECT_FALSE(run(Settings(), true, false).countsForTopList());

    // With step 0 the speed never moves. All answers are right and none is repeated, so the fixed
    // speed alone keeps this attempt off the top list.
    const DrillAttempt fixed = run(Settings(20, 0), false, false);
    EXPECT_FALSE(fixed.countsForTopList());
    for (const CallResult& r : fixed.results())
        EXPECT_DOUBLE_EQ(r.wpm, 20);
    EXPECT_EQ(fixed.score(), 1000 + 1000 + 800 + 1000);
}

TEST(DrillAttempt, SpeedStaysWithinItsLimits) {
    // The calls go out at 59 and then at 60, where the limit cuts 61. The second right answer
    // leaves the speed at 60, which is also the best speed sent.
    DrillAttempt fast(Settings(59, 2), kCalls, 1);
    fast.Answer("K1ABC", std::nullopt);
    fast.Answer("DL2XY", std::nullopt);
    EXPECT_DOUBLE_EQ(fast.currentWpm(), 60);
    EXPECT_DOUBLE_EQ(fast.bestWpm(), 60);

    DrillAttempt slow(Settings(6, 2), kCalls, 1);
    // An empty answer is allowed and misses every character, so it scores 0 and lowers the speed:
    // 6 to 5, then 5 again at the lower limit.
    slow.Answer("", std::nullopt);
    slow.Answer("", std::nullopt);
    EXPECT_DOUBLE_EQ(slow.currentWpm(), 5);
    EXPECT_EQ(slow.score(), 0);
}

TEST(DrillAttempt, MostMissedAndSlowest) {
    DrillAttempt a(Settings(), {"K1ABC", "W1CC", "DL2XY", "G4ABC"}, 1);
    a.Answer("K1AB", 400.0);   // C missed
    a.Answer("W1EE", {});      // C, C wrong
    a.Answer("DL2XQ", 900.0);  // Y wrong
    a.Answer("G4ABCK", 650.0); // an extra K: nothing missed
    // Misses are counted under the character that was sent, not the one typed: C has one from
    // K1ABC and two from W1CC, while the typed E and Q do not appear. The highest count comes
    // first, and the argument limits the length of the list.
    EXPECT_EQ(a.mostMissed(5), (std::vector<std::pair<char32_t, int>>{{U'C', 3}, {U'Y', 1}}));
    EXPECT_EQ(a.mostMissed(1), (std::vector<std::pair<char32_t, int>>{{U'C', 3}}));

    // The longest time comes first: 900 ms, then 650 ms.
    const std::vector<CallResult> slowest = a.slowest(2);
    ASSERT_EQ(slowest.size(), 2u);
    EXPECT_EQ(slowest[0].sent, "DL2XY");
    EXPECT_EQ(slowest[1].sent, "G4ABC");
    EXPECT_EQ(a.slowest(10).size(), 3u); // the call without a time is left out
}

// What the window shows when an attempt is over.
TEST(DrillAttempt, SummaryInWords) {
    DrillAttempt a(Settings(), {"K1ABC", "W1CC", "DL2XY", "G4ABC"}, 1);
    a.Answer("K1ABC", 400.0);
    a.Repeat();
    a.Answer("W1EE", {});     // C, C wrong at 22: 2 x 110 x 4 / (5 x 2) = 88
    a.Answer("DL2XQ", 900.4); // Y wrong at 20: 200
    a.End();
    // The score is 1000 + 88 + 200. The calls are counted out of the three answered, not the four
    // in the list, and both reasons against the top list are named. Times are rounded to whole
    // milliseconds, 900.4 to 900.
    EXPECT_EQ(AttemptSummary(a),
              "Score 1288. Best speed 22 WPM. 1 of 3 calls right. Not for the top list: "
              "repeated, ended early. Missed most: C 2 times, Y 1 time. Slowest: DL2XY 900 ms, "
              "K1ABC 400 ms.");

    // A speed that is not whole shows its decimal, and the points use it unrounded: 2 x 5 x 112.5
    // = 1125. Without misses and times, those parts of the summary are left out.
    DrillAttempt fixed(Settings(22.5, 0), {"K1ABC"}, 1);
    fixed.Answer("K1ABC", std::nullopt);
    EXPECT_EQ(AttemptSummary(fixed), "Score 1125. Best speed 22.5 WPM. 1 of 1 calls right. Not "
                                     "for the top list: speed fixed.");
    DrillAttempt counts(Settings(), {"K1ABC"}, 1);
    counts.Answer("K1ABC", std::nullopt);
    EXPECT_EQ(AttemptSummary(counts),
              "Score 1000. Best speed 20 WPM. 1 of 1 calls right. It counts for the top list.");
}

// The same seed draws the same calls; a file's calls come shuffled, no more than asked for.
TEST(DrillAttempt, CallsDrawnFromTheSeed) {
    DrillSettings generated = Settings();
    generated.calls = 20;
    const std::vector<std::string> calls = DrawCalls(generated, {}, 5);
    EXPECT_EQ(calls.size(), 20u);
    EXPECT_EQ(DrawCalls(generated, {}, 5), calls);
    EXPECT_NE(DrawCalls(generated, {}, 6), calls);

    DrillSettings fromFile = Settings();
    fromFile.fromFile = true;
    fromFile.calls = 3;
    const std::vector<std::string> file{"K1ABC", "W1AW", "DL2XY", "G4ABC", "JA1XX"};
    const std::vector<std::string> drawn = DrawCalls(fromFile, file, 5);
    ASSERT_EQ(drawn.size(), 3u);
    // A set drops duplicates, so three entries mean that no call was drawn twice.
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 3u);
    for (const std::string& call : drawn)
        EXPECT_NE(std::find(file.begin(), file.end(), call), file.end()) << call;
    // Asking for more than the file has gives each of its calls once; none is repeated to fill up
    // the 50.
    fromFile.calls = 50;
    EXPECT_EQ(DrawCalls(fromFile, file, 5).size(), file.size());
}

// Recognition runs from the sound's end, worked out from the samples played since, to the
// first key; a key before the end counts as 0 ms, and a call without a key has no time.
TEST(DrillRecognition, FromTheSoundsEndToTheFirstKey) {
    RecognitionClock clock;
    clock.SoundStarted();
    // Played gets the samples played so far, the sample where the sound ends, the sample rate and
    // the time in ms. It returns whether the sound has ended; 4000 of 8000 samples is only half
    // way.
    EXPECT_FALSE(clock.Played(4000, 8000, 8000, 1000));
    // 800 samples past the end at 8000 per second are 100 ms, so the end lies at 1500 - 100 = 1400
    // ms. The key at 2150 then gives 750 ms.
    EXPECT_TRUE(clock.Played(8800, 8000, 8000, 1500)); // ended 100 ms ago, at 1400
    EXPECT_TRUE(clock.Played(16000, 8000, 8000, 2400)); // noted once
    clock.FirstKey(2150, true);
    clock.FirstKey(2900, true); // later keys change nothing
    EXPECT_EQ(clock.Take(), 750.0);
    // Take hands the time out once and clears it, so a call without a key cannot inherit the time
    // of the call before.
    EXPECT_EQ(clock.Take(), std::nullopt);

    clock.SoundStarted(); // the next call, typed while it sounds
    // Only 100 of the 8000 samples have played, so Played returns false and the key counts as
    // typed before the end.
    clock.FirstKey(3000, clock.Played(100, 8000, 8000, 3000));
    EXPECT_EQ(clock.Take(), 0.0);

    clock.SoundStarted(); // heard again after a key: the key still counts
    clock.FirstKey(4000, false);
    // Starting the sound again must not forget the key already pressed; only Take does that.
    clock.SoundStarted();
    EXPECT_EQ(clock.Take(), 0.0);
}

TEST(DrillAttempt, VariedPitchesStayNearThePitchInTensAndFollowTheSeed) {
    // Plays 200 equal calls and notes the pitch of each, so the differences come from the settings
    // and the seed alone. The pitch is read before Answer, which moves on to the next call.
    auto pitches = [](int pitchHz, bool varied, std::uint64_t seed) {
        DrillSettings s = Settings();
        s.pitchHz = pitchHz;
        s.variedPitch = varied;
        DrillAttempt a(s, std::vector<std::string>(200, "K1ABC"), seed);
        std::vector<int> out;
        while (!a.finished()) {
            out.push_back(a.currentPitch());
            a.Answer("K1ABC", std::nullopt);
        }
        return out;
    };
    const std::vector<int> varied = pitches(700, true, 3);
    const std::set<int> heard(varied.begin(), varied.end());
    // From 600 to 800 Hz in tens there are 21 pitches. The seed is fixed, so this bound does not
    // fail by chance from run to run.
    EXPECT_GE(heard.size(), 15u); // of the 21 there are
    for (int p : varied) {
        EXPECT_GE(p, 600);
        EXPECT_LE(p, 800);
        EXPECT_EQ(p % 10, 0);
    }
    EXPECT_EQ(pitches(700, true, 3), varied);
    EXPECT_NE(pitches(700, true, 4), varied);
    // A spread of 100 Hz around 950 would reach 1050, and around 420 it would go down to 320; the
    // pitches stay within 400 to 1000 Hz all the same.
    for (int p : pitches(950, true, 3))
        EXPECT_LE(p, 1000);
    for (int p : pitches(420, true, 3))
        EXPECT_GE(p, 400);
    EXPECT_EQ(pitches(700, false, 3), std::vector<int>(200, 700));
}

TEST(DrillAttempt, SettingsInWords) {
    // The defaults are part of this test: a changed default speed, step, number of calls or pitch
    // changes the expected words.
    DrillSettings s;
    s.variedPitch = true;
    EXPECT_EQ(DescribeSettings(s), "20 WPM, step 2, 50 calls, pitch 700 Hz varied, generated, Off");
    s = DrillSettings{};
    s.startWpm = 22.5;
    s.stepWpm = 0;
    s.calls = 25;
    s.pitchHz = 600;
    s.fromFile = true;
    s.band.on = true;
    EXPECT_EQ(DescribeSettings(s), "22.5 WPM, step 0, 25 calls, pitch 600 Hz, from file, " +
                                       band::DescribeConditions(s.band));
    s = DrillSettings{};
    s.portable = true;
    EXPECT_EQ(DescribeSettings(s),
              "20 WPM, step 2, 50 calls, pitch 700 Hz, generated with portable calls, Off");
}

// History --------------------------------------------------------------------------------------

DrillRecord Record(const std::string& time, int score, bool topList, bool partial = false) {
    // The values go by position: calls right, calls sent, start and best speed follow the score.
    // Neighbours of the same kind could be swapped without a compiler error.
    return {
        time,    score,  40, 50, 20, 31.5, "20 WPM, step 2, 50 calls, pitch 700 Hz, generated, Off",
        topList, partial};
}

TEST(DrillHistoryFile, RecordsRoundTripAndDamagedLinesAreSkipped) {
    test::ScratchFolder scratch("kelvo-drill");
    const std::string path = (scratch.path() / "kelvo/callsigns.tsv").string();
    const DrillRecord first = Record("2026-12-16T01:30:00Z", 12345, true);
    DrillRecord second = Record("2026-12-16T01:40:00Z", 800, false, true);
    // Both counts have to be lowered: 40 right of 3 sent would be a damaged line and be skipped on
    // loading.
    second.callsSent = 3;
    second.callsRight = 1;
    second.startWpm = 22.5;
    AppendRecord(path, first); // makes the folder
    {
        // Written past AppendRecord to put damage between two good records: more right than sent,
        // a flag that is neither yes nor no, a score that is no number, and a line cut short
        // without a line break.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << "2026-12-16T01:35:00Z\t100\t4\t3\t20.0\t22.0\tx\tyes\tno\n" // more right than sent
            << "2026-12-16T01:36:00Z\t100\t1\t3\t20.0\t22.0\tx\tmaybe\tno\n"
            << "2026-12-16T01:37:00Z\tmany\t1\t3\t20.0\t22.0\tx\tyes\tno\n"
            << "half a line cut by a cras";
    }
    // The file now ends in the middle of a line. The new record must still start on its own line,
    // or it would be lost together with the cut one.
    AppendRecord(path, second);

    const DrillHistory history = LoadHistory(path);
    ASSERT_EQ(history.records.size(), 2u) << test::ReadFileText(path);
    EXPECT_EQ(history.records[0], first);
    EXPECT_EQ(history.records[1], second);
    // The four damaged lines count, the header line does not.
    EXPECT_EQ(history.skipped, 4);
    const std::string text = test::ReadFileText(path);
    EXPECT_TRUE(text.starts_with("time\tscore\tcalls right\tcalls sent\tstart wpm\tbest "
                                 "wpm\tsettings\ttop list\tpartial\n"))
        << text;
    // Speeds are stored with one decimal, so 20 becomes 20.0.
    EXPECT_NE(text.find("\t12345\t40\t50\t20.0\t31.5\t20 WPM, step 2"), std::string::npos);
    EXPECT_NE(text.find("\tno\tyes\n"), std::string::npos);
    // A history that does not exist yet is an empty one, not an error.
    EXPECT_TRUE(LoadHistory((scratch.path() / "none.tsv").string()).records.empty());
}

TEST(DrillHistoryFile, LivesInTheTrainersDataFolder) {
    test::ScratchFolder scratch("kelvo-drill");
    const char* before = std::getenv("XDG_DATA_HOME");
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
    EXPECT_EQ(DrillHistoryPath(), (scratch.path() / "kelvo/callsigns.tsv").string());
    // The environment belongs to the whole test process, so the old state is put back, and a
    // variable that was not set before is removed rather than left empty.
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(DrillHistoryFile, TopListIsBestFirstOfTheAttemptsThatCount) {
    const std::vector<DrillRecord> records{
        Record("2026-01-01T10:00:00Z", 500, true),
        Record("2026-01-02T10:00:00Z", 900, false),      // a repeat or a fixed speed
        Record("2026-01-03T10:00:00Z", 950, true, true), // ended early
        Record("2026-01-05T10:00:00Z", 700, true),
        Record("2026-01-04T10:00:00Z", 700, true), // the same score earlier: first
        Record("2026-01-06T10:00:00Z", 300, true),
    };
    const std::vector<DrillRecord> top = TopList(records);
    // Of the six records two drop out: one not marked for the top list, and one marked but
    // partial. Either is enough.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0], records[4]);
    EXPECT_EQ(top[1], records[3]);
    EXPECT_EQ(top[2], records[0]);
    EXPECT_EQ(top[3], records[5]);
    EXPECT_EQ(TopList(records, 2), std::vector<DrillRecord>(top.begin(), top.begin() + 2));
    EXPECT_TRUE(TopList({}).empty());
}

// The sound of a call --------------------------------------------------------------------------

constexpr int kRate = 48000;

// The marks of a text by the PARIS lengths, worked out here from the signs: a dot of
// 1.2 / wpm seconds, a dash of three, a gap of one inside a sign and three between signs.
std::vector<std::pair<std::size_t, std::size_t>> ParisMarks(const std::vector<std::string>& signs,
                                                            std::size_t from, std::size_t dot) {
    // Each pair is the start sample and the length of one mark.
    std::vector<std::pair<std::size_t, std::size_t>> marks;
    std::size_t at = from;
    for (const std::string& sign : signs) {
        for (char e : sign) {
            const std::size_t length = e == '-' ? 3 * dot : dot;
            marks.emplace_back(at, length);
            at += length + dot;
        }
        // The loop has already added one dot after the last element, so two more make the gap of
        // three. For K from 0, in dots: marks at 0, 4 and 6, and the next sign starts at 12.
        at += 2 * dot;
    }
    return marks;
}

TEST(DrillCallSound, CleanCallHasTheParisLengthsAndTheMainWindowsTone) {
    const RenderedCall call = RenderCall("K1ABC", 20, 700, kRate, band::BandConditions{}, 1);
    // The multiplication comes first; dividing the milliseconds by 1000 first would give 0 in
    // whole numbers.
    const std::size_t lead = kRate * kLeadMs / 1000, tail = kRate * kTailMs / 1000;
    ASSERT_EQ(lead, 14400u);
    // At 20 WPM a dot is 1.2 / 20 = 0.06 s, which is 2880 samples at 48000 per second.
    const auto marks = ParisMarks({"-.-", ".----", ".-", "-...", "-.-."}, lead, 2880);
    ASSERT_EQ(marks.size(), 18u);
    // The sound ends with the last mark, without the gap that would follow it.
    EXPECT_EQ(call.soundEnd, marks.back().first + marks.back().second);
    ASSERT_EQ(call.samples.size(), call.soundEnd + tail);

    // Starts as silence, and the tones are copied in at their marks. Comparing every sample thus
    // checks the gaps, the lead and the tail as well.
    std::vector<audio::Sample> expected(call.samples.size(), 0);
    for (const auto& [start, length] : marks) {
        const auto tone = audio::ToneSamples(length, 700, kRate);
        std::copy(tone.begin(), tone.end(), expected.begin() + static_cast<std::ptrdiff_t>(start));
    }
    std::size_t differing = 0, first = 0;
    // The counter goes up only where samples differ, and the index is kept at the first such place
    // for the message.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (call.samples[i] != expected[i] && differing++ == 0)
            first = i;
    EXPECT_EQ(differing, 0u) << "first at sample " << first;

    // Measured: the sound starts right after the lead and is silent before and after.
    std::size_t firstSound = 0, lastSound = 0;
    for (std::size_t i = 0; i < call.samples.size(); ++i)
        if (call.samples[i] != 0) {
            // 0 can stand for "nothing found yet" because the lead is silent, so no sound begins
            // at sample 0.
            if (firstSound == 0)
                firstSound = i;
            lastSound = i;
        }
    EXPECT_GE(firstSound, lead);
    // Ten samples of room at either end, as a shaped tone may begin and end with samples of value
    // 0.
    EXPECT_LT(firstSound, lead + 10);
    EXPECT_LT(lastSound, call.soundEnd);
    EXPECT_GT(lastSound, call.soundEnd - 10);
}

TEST(DrillCallSound, SlashIsKeyedAndSpeedScalesTheDot) {
    const RenderedCall call = RenderCall("EA8/K1", 40, 600, kRate, band::BandConditions{}, 1);
    // A dot of 1440 samples at 40 WPM.
    const auto marks = ParisMarks({".", ".-", "---..", "-..-.", "-.-", ".----"}, 14400, 1440);
    EXPECT_EQ(call.soundEnd, marks.back().first + marks.back().second);
    // Only the marks are compared here, with the tone at 600 Hz.
    for (const auto& [start, length] : marks) {
        const auto tone = audio::ToneSamples(length, 600, kRate);
        EXPECT_TRUE(std::equal(tone.begin(), tone.end(),
                               call.samples.begin() + static_cast<std::ptrdiff_t>(start)))
            << "mark at " << start;
    }
}

double Rms(const std::vector<audio::Sample>& s, std::size_t from, std::size_t to) {
    // The range must not be empty, as the sum is divided by its length. Each product is made in
    // double, so loud samples cannot overflow.
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

TEST(DrillCallSound, OnTheBandTheLengthIsTheSameAndTheSeedGivesTheSound) {
    const RenderedCall clean = RenderCall("K1ABC", 20, 700, kRate, band::BandConditions{}, 5);
    band::BandConditions band;
    band.on = true;
    band.snrDb = 20;
    const RenderedCall heard = RenderCall("K1ABC", 20, 700, kRate, band, 5);
    // The receiver's delay is taken from the tail: the sound ends 240 samples later, but the total
    // length does not grow.
    EXPECT_EQ(heard.samples.size(), clean.samples.size());
    const std::size_t delay = kRate * 5 / 1000; // the receiver's look-ahead
    EXPECT_EQ(heard.soundEnd, clean.soundEnd + delay);
    EXPECT_EQ(RenderCall("K1ABC", 20, 700, kRate, band, 5).samples, heard.samples);
    EXPECT_NE(RenderCall("K1ABC", 20, 700, kRate, band, 6).samples, heard.samples);

    // The call is heard over the noise: K's first dash against the gap after K (nine dots
    // long), heard a look-ahead later than keyed.
    const std::size_t from = kRate * kLeadMs / 1000 + delay, dot = 2880, edge = 500;
    const double dash = Rms(heard.samples, from + edge, from + 3 * dot - edge);
    const double gap = Rms(heard.samples, from + 9 * dot + edge, from + 12 * dot - edge);
    EXPECT_GT(dash, 5 * gap) << "dash " << dash << ", gap " << gap;
}

} // namespace
