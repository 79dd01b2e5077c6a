// Copy practice without a window: lessons, the check, spacing, drawing, history, charts.
#include "file_fixture.h"
#include "practice/farnsworth.h"
#include "practice/practice_check.h"
#include "practice/practice_draw.h"
#include "practice/practice_history.h"
#include "practice/practice_lessons.h"
#include "practice/practice_progress.h"
#include "practice/practice_renderer.h"
#include "timeline_analysis.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace kelvo;
namespace fs = std::filesystem;

namespace {

// Takes the state from a short-lived keyer on a recording sink, so no sound card is needed. The
// state is returned by value and outlives the keyer, timeline and sink, which must be declared in
// this order because each is built on the one before.
KeyerState StartValues(int dotTime = 50) {
    audio::RecordingSink sink;
    audio::SoundTimeline timeline(sink);
    Keyer keyer(timeline, timeline.player());
    keyer.SetStartupValues();
    // Set after SetStartupValues, which would otherwise put its own value back.
    keyer.state().DotTime = dotTime; // as the tempo bar moves it
    return keyer.state();
}

// The marks of every group as text, groups divided by blanks; groups run together show
// the missed blank "[␣]" instead, a group split in two the extra one "+␣".
std::string Describe(const PracticeResult& result) {
    // MarkText gives a right character plainly, a wrong one as copied/sent ("X/R" for X in place
    // of R), a missed one as "[R]" and an extra one as "+X".
    std::u32string out;
    for (const CheckedGroup& group : result.groups) {
        for (const MarkedCharacter& m : group.marks)
            out += MarkText(m);
        // A missed or extra blank takes the place of the plain one, and no plain blank follows the
        // last group. The last is found by comparing addresses, so the loop must go over
        // references, not copies.
        if (group.blankAfter == Mark::Missed)
            out += MarkText({Mark::Missed, U' ', 0});
        else if (group.blankAfter == Mark::Extra)
            out += MarkText({Mark::Extra, 0, U' '});
        else if (&group != &result.groups.back())
            out += U' ';
    }
    // As UTF-8 the marks compare with the plain literals of the table and can be read in a failure
    // message.
    return ToUtf8(out);
}

// A scratch folder of the test's own, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        // The process id keeps test programs running side by side apart, the counter keeps folders
        // within one program apart.
        path_ = fs::temp_directory_path() /
                ("kelvo-practice-" + std::to_string(::getpid()) + "-" + std::to_string(count_++));
        // An earlier process with the same id may have ended before its destructor ran, so
        // leftovers are cleared first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    // Forms a path and creates nothing; a test that needs a subfolder or file makes it itself or
    // leaves that to AppendRecord.
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
    // Shared by all scratch folders of the process; the constructor raises it after use, so the
    // first name ends in 0.
    static inline int count_ = 0;
};

// Reads in binary so that the length counts bytes on disk and line breaks come back unchanged. A
// file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Group count, speeds and time are fixed, and the accuracy is taken as given, not worked out from
// the texts. A test that sends several groups sets the count itself where it matters. The speeds
// have one decimal, so they come back unchanged from a history line.
PracticeRecord Record(PracticeSelection selection, std::u32string sent, std::u32string copied,
                      double accuracy = 0) {
    return {"2026-12-16T01:30:00Z", selection,         21.8,     21.8, 1,
            std::move(sent),        std::move(copied), accuracy, {},   false};
}

} // namespace

// Lessons ------------------------------------------------------------------------------

TEST(PracticeLessons, EachOrderHoldsExactlyTheTrainingCharactersWithTheirSigns) {
    // The training side is gathered by asking for every code from 0 to 255. Both strings are
    // sorted because only the sequence may differ; repeats are not removed, so a character listed
    // twice in a lesson order fails as well.
    for (PracticeSet set : {PracticeSet::Num, PracticeSet::Lat, PracticeSet::Rus}) {
        std::u32string order(LessonOrder(set));
        std::u32string training;
        for (std::int32_t code = 0; code < 256; ++code)
            if (const auto c = TrainingCharacterFor(set, code))
                training += c->character;
        std::sort(order.begin(), order.end());
        std::sort(training.begin(), training.end());
        EXPECT_EQ(order, training) << SetName(set);
        for (char32_t c : LessonOrder(set))
            EXPECT_TRUE(PracticeSign(set, c)) << SetName(set);
    }
}

TEST(PracticeLessons, LatinFollowsTheKochOrderAndLessonsGrowByOne) {
    EXPECT_EQ(LessonOrder(PracticeSet::Lat), U"KMRSUAPTLOWINJEFYVGQZHBCDX");
    // A lesson holds one character more than its number: lesson 1 has two, lesson 4 has five.
    // Lesson 0 stands for the whole set, as the ten digits below show.
    EXPECT_EQ(SelectionCharacters({PracticeSet::Lat, 1}), U"KM");
    EXPECT_EQ(SelectionCharacters({PracticeSet::Lat, 4}), U"KMRSU");
    EXPECT_EQ(SelectionCharacters({PracticeSet::Num, 0}).size(), 10u);
    EXPECT_EQ(*PracticeSign(PracticeSet::Rus, U'Ф'), Sign{"..-."});
    EXPECT_EQ(*PracticeSign(PracticeSet::Lat, U'Q'), Sign{"--.-"});
    // A sign is looked up within its own set, so a digit has none among the Latin letters. Ё has
    // none either, although the check accepts Е for it.
    EXPECT_FALSE(PracticeSign(PracticeSet::Lat, U'5'));
    EXPECT_FALSE(PracticeSign(PracticeSet::Rus, U'Ё'));
}

// The bad names cover both ends of the lesson range: 26 Latin letters, two in the first lesson,
// make 25 the last, so 26 is refused. Lesson 0 is refused because the whole set goes by its bare
// name. Case and blanks must match exactly.
TEST(PracticeLessons, SelectionNamesRoundTripAndBadOnesAreRefused) {
    for (PracticeSelection s :
         {PracticeSelection{PracticeSet::Num, 0}, PracticeSelection{PracticeSet::Rus, 31},
          PracticeSelection{PracticeSet::Lat, 3}, kQsoSelection})
        EXPECT_EQ(ParseSelection(SelectionName(s)), s);
    EXPECT_EQ(SelectionName({PracticeSet::Lat, 3}), "Lat lesson 3");
    EXPECT_EQ(SelectionName(kQsoSelection), "QSO");
    for (const char* bad : {"", "Lat lesson 0", "Lat lesson 26", "Num lesson x", "Latin", "lat",
                            "qso", "QSO texts", "QSO lesson 1", " QSO"})
        EXPECT_FALSE(ParseSelection(bad)) << bad;
}

// The check -------------------------------------------------------------------------------

struct CheckCase {
    // Also becomes the GoogleTest name of the case, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::u32string> sent;
    std::u32string copy;
    // The marks in the notation of Describe.
    const char* marks;
    // Counts are in characters, apart from blankErrors, which counts blanks missed or added
    // between or inside groups.
    int correct, sentCount, extra, blankErrors;
    double accuracy; // percent, to one decimal
};

// Holds no state of its own; it exists to hand each row of the table to the test body.
class PracticeCheck : public testing::TestWithParam<CheckCase> {};

// Every mistake costs once: right ÷ (sent + extra characters + blanks missed or added).
TEST_P(PracticeCheck, MarksAndAccuracy) {
    const CheckCase& c = GetParam();
    const PracticeResult result = CheckCopy(c.sent, c.copy);
    EXPECT_EQ(Describe(result), c.marks);
    EXPECT_EQ(result.correctCount, c.correct);
    EXPECT_EQ(result.sentCount, c.sentCount);
    EXPECT_EQ(result.extraCount, c.extra);
    EXPECT_EQ(result.blankErrors, c.blankErrors);
    // The tolerance matches the one decimal in the table: ten right with one missed blank is 10 /
    // 11, or 90.909, written 90.9. With nothing sent the accuracy is 0, not a division by zero.
    EXPECT_NEAR(result.accuracy() * 100, c.accuracy, 0.05);
    std::printf("%-48s %5.1f%%\n", c.name, result.accuracy() * 100);
}

// Copies are aligned as a whole, so one slip does not put the rest out of step. With "AAAAA CC
// BBBBB" the stray CC costs its two characters, 10 / 12 or 83.3%, and BBBBB still counts as right.
// A left-out group of five gives 10 / 15, or 66.7%, with no charge for its blank.
INSTANTIATE_TEST_SUITE_P(
    Table, PracticeCheck,
    testing::Values(
        CheckCase{"exact", {U"KMRSU", U"AAPTL"}, U"kmrsu AAPTL", "KMRSU AAPTL", 10, 10, 0, 0, 100},
        CheckCase{"one_wrong", {U"KMRSU"}, U"KMXSU", "KMX/RSU", 4, 5, 0, 0, 80},
        CheckCase{"one_missed", {U"KMRSU"}, U"KMSU", "KM[R]SU", 4, 5, 0, 0, 80},
        CheckCase{"one_extra", {U"KMRSU"}, U"KMXRSU", "KM+XRSU", 5, 5, 1, 0, 83.3},
        // Extra characters count against the score; they used to be free.
        CheckCase{"extra_characters_after_the_group",
                  {U"KMRSU"},
                  U"KMRSUXYZWQ",
                  "KMRSU+X+Y+Z+W+Q",
                  5,
                  5,
                  5,
                  0,
                  50},
        // A missed blank costs one, not the whole second group.
        CheckCase{"missed_blank",
                  {U"ABCDE", U"FGHIJ"},
                  U"ABCDEFGHIJ",
                  "ABCDE[␣]FGHIJ",
                  10,
                  10,
                  0,
                  1,
                  90.9},
        CheckCase{"missed_blank_and_a_wrong_character",
                  {U"ABCDE", U"FGHIJ"},
                  U"ABCDXFGHIJ",
                  "ABCDX/E[␣]FGHIJ",
                  9,
                  10,
                  0,
                  1,
                  81.8},
        CheckCase{"missed_blank_and_the_character_after_it",
                  {U"ABCDE", U"FGHIJ"},
                  U"ABCDEGHIJ",
                  "ABCDE[␣][F]GHIJ",
                  9,
                  10,
                  0,
                  1,
                  81.8},
        CheckCase{"three_groups_run_together",
                  {U"AB", U"CD", U"EF"},
                  U"abcdef",
                  "AB[␣]CD[␣]EF",
                  6,
                  6,
                  0,
                  2,
                  75},
        // A stray blank costs one, not the rest of the group.
        CheckCase{"stray_blank", {U"ABCDE"}, U"ABC DE", "ABC+␣DE", 5, 5, 0, 1, 83.3},
        CheckCase{"stray_blank_in_the_second_group",
                  {U"KMRSU", U"ABCDE"},
                  U"KMRSU A BCDE",
                  "KMRSU A+␣BCDE",
                  10,
                  10,
                  0,
                  1,
                  90.9},
        CheckCase{"line_breaks_and_runs_of_blanks_are_one_blank",
                  {U"KMRSU", U"ABCDE"},
                  U"  KMRSU\r\n\t ABCDE\n",
                  "KMRSU ABCDE",
                  10,
                  10,
                  0,
                  0,
                  100},
        // A group left out or added costs its characters, its blank nothing more.
        CheckCase{"whole_group_missed",
                  {U"KMRSU", U"AAPTL", U"OWINJ"},
                  U"KMRSU OWINJ",
                  "KMRSU [A][A][P][T][L] OWINJ",
                  10,
                  15,
                  0,
                  0,
                  66.7},
        CheckCase{"extra_group_keeps_the_rest_in_step",
                  {U"AAAAA", U"BBBBB"},
                  U"AAAAA CC BBBBB",
                  "AAAAA +C+C BBBBB",
                  10,
                  10,
                  2,
                  0,
                  83.3},
        CheckCase{
            "copy_longer_than_sent", {U"KMRSU"}, U"KMRSU\nEFY  ", "KMRSU +E+F+Y", 5, 5, 3, 0, 62.5},
        CheckCase{"empty_copy", {U"KM", U"RS"}, U"", "[K][M] [R][S]", 0, 4, 0, 0, 0},
        CheckCase{"russian_letters_of_one_sign_and_small_letters",
                  {U"ЪЬЖЁ"},
                  U"ьъжЕ",
                  "ЪЬЖЁ",
                  4,
                  4,
                  0,
                  0,
                  100},
        CheckCase{"nothing_sent", {}, U"AB", "+A+B", 0, 0, 2, 0, 0},
        CheckCase{"nothing_sent_nothing_copied", {}, U" ", "", 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy far longer than any run (pasted, not heard) is checked in bounded memory: the
// part beyond what is aligned counts as extra.
TEST(PracticeCheck, APastedCopyFarLongerThanTheRunCountsAsExtra) {
    // Fifty groups of five, the longest run of groups, make the 250 characters expected below.
    std::vector<std::u32string> sent(kMostGroups, U"KMRSU");
    std::u32string copy;
    for (const auto& group : sent)
        copy += group + U' ';
    // The blank after the last group puts the Xs in a group of their own, which is why no blank
    // error is expected.
    copy += std::u32string(50000, U'X');
    const PracticeResult result = CheckCopy(sent, copy);
    EXPECT_EQ(result.correctCount, 250);
    EXPECT_EQ(result.sentCount, 250);
    EXPECT_EQ(result.extraCount, 50000);
    EXPECT_EQ(result.blankErrors, 0);
    // 250 right out of 250 sent and 50000 extra, about half a percent. The small tolerance leaves
    // no room for an extra count that is only roughly right.
    EXPECT_NEAR(result.accuracy(), 250.0 / 50250.0, 1e-12);
}

// KKKMM against KEEEE leaves the first K right and the other four wrong; RRRSU against RRR misses
// S and U. Ranking goes by the number of errors, then by their share: M with 2 of 2 comes before K
// with 2 of 3. R has no errors and is not listed.
TEST(PracticeCheck, MostMissedPutsTheWorstFirst) {
    const PracticeResult result = CheckCopy({U"KKKMM", U"RRRSU"}, U"KEEEE RRR");
    // K: 2 of 3 wrong; M: 2 of 2 wrong; S and U missed once each.
    const auto missed = result.mostMissed(3);
    // Asserted, not expected, because the lines below index the list. U has as many errors as S,
    // but the limit of three cuts it off.
    ASSERT_EQ(missed.size(), 3u);
    EXPECT_EQ(missed[0].character, U'M'); // as many errors as K, but every one wrong
    EXPECT_EQ(missed[1].character, U'K');
    EXPECT_EQ(missed[1].errors, 2);
    EXPECT_EQ(missed[1].sent, 3);
    EXPECT_EQ(missed[2].character, U'S');
    // Thirty characters in 60 seconds are 30 a minute; a run of no length gives 0 and not a
    // division by zero.
    EXPECT_DOUBLE_EQ(CopiedPerMinute(30, 60), 30.0);
    EXPECT_DOUBLE_EQ(CopiedPerMinute(30, 0), 0.0);
}

// Spacing ----------------------------------------------------------------------------------

TEST(Farnsworth, ParisAtTheKeyersTempo) {
    // The dash and the sign gap stay 150 ms at every tempo, the word gap 450 ms.
    EXPECT_EQ(ParisMs(StartValues(50)), 2750);
    // PARIS has 10 dots and 9 gaps inside its signs, which follow the dot time, and 4 dashes and 5
    // sign gaps of 150 ms plus the word gap, which do not: 19 x dot + 1800. At 30 ms that is 570 +
    // 1800 = 2370.
    EXPECT_EQ(ParisMs(StartValues(30)), 2370);
    EXPECT_EQ(ParisMs(StartValues(100)), 3700);
    // 60000 ms divided by the 2750 ms of one PARIS.
    EXPECT_NEAR(CharacterWpm(StartValues(50)), 21.818, 0.001);
    // An effective speed of 0 means no spacing. The 22 below is above the 21.8 wpm of the
    // characters themselves, and gaps can only slow a text down, so it adds nothing either.
    EXPECT_EQ(FarnsworthFor(StartValues(50), 0, 48000), FarnsworthGaps{});
    EXPECT_EQ(FarnsworthFor(StartValues(50), 22, 48000), FarnsworthGaps{});
}

// The practice renderer and the main window's keyer are given the same state and must agree sample
// by sample, so a change to one that alters timing or tone shows up here.
TEST(PracticeSound, WithoutSpacingAGroupSoundsAsTheMainWindowSoundsIt) {
    const KeyerState state = StartValues(40);
    PracticeRenderer renderer(state, audio::WavePlayer(), PracticeSet::Rus, {});
    const RenderedGroup group = renderer.RenderGroup(U"ФЯЕ");

    audio::RecordingSink sink;
    audio::SoundTimeline timeline(sink);
    Keyer keyer(timeline, timeline.player());
    // The state is copied in before the first sign, since dot time and sound settings shape the
    // samples from the start.
    keyer.state() = state;
    for (const char* sign : {"..-.", ".-.-", "."})
        keyer.PlaySign(Sign{sign});
    keyer.CQClick();
    EXPECT_EQ(group.samples, sink.samples());
    ASSERT_EQ(group.signEnds.size(), 3u);
    // A sign ends with its last element, before the gap that follows. The last end therefore lies
    // the 150 ms sign gap and the 450 ms word gap before the end of the group.
    EXPECT_EQ(group.signEnds[2], group.samples.size() - test::SamplesOf(150 + 450));
}

TEST(PracticeSound, InSoundCardModeTheToneFileSoundsAsInTheMainWindow) {
    ScratchFolder scratch;
    const std::string file = (scratch / "tone.wav").string();
    // Running out inside a dash covers the case where the file has no more samples while the key
    // is still down.
    test::WriteWave(file, test::SineSamples(400, 120)); // shorter than a dash: it runs out
    audio::WavePlayer player;
    player.setFileName(file);
    player.Open();
    KeyerState state = StartValues(50);
    state.SoundCardMode = 1;
    PracticeRenderer renderer(state, player, PracticeSet::Lat, {});
    const auto practice = renderer.RenderGroup(U"AQ").samples;
    // The renderer gets the player but must leave its position alone; otherwise practice would
    // change where the main window's tone goes on.
    EXPECT_EQ(player.position(), 0u); // the main window's player does not move

    audio::RecordingSink sink;
    audio::SoundTimeline timeline(sink);
    // Gives the keyer the same open file, still at position 0. It must happen before the first
    // sign, or the two sounds would differ.
    timeline.player() = player;
    Keyer keyer(timeline, timeline.player());
    keyer.state() = state;
    keyer.PlaySign(Sign{".-"});
    keyer.PlaySign(Sign{"--.-"});
    keyer.CQClick();
    EXPECT_EQ(practice, sink.samples());
    // Equal samples alone would also pass if both sides used some other tone; 400 Hz shows that
    // the file was heard.
    EXPECT_NEAR(test::LongestToneFrequency(practice), 400, 5);

    // A player that has opened no file. The renderer can still be built with it, and the error
    // comes when a group is rendered.
    audio::WavePlayer closed; // the main window's last open failed
    state.SoundCardMode = 1;
    PracticeRenderer failing(state, closed, PracticeSet::Lat, {});
    EXPECT_THROW(failing.RenderGroup(U"A"), std::runtime_error);
}

TEST(Farnsworth, ParisRepeatedTakesTheEffectiveSpeedsTime) {
    constexpr int kWords = 7;
    const KeyerState state = StartValues(50);
    for (double effective : {5.0, 10.0, 13.0, 18.5}) {
        SCOPED_TRACE(effective);
        // At 10 wpm a word takes 6000 ms, 3250 more than the plain 2750. Each of the four sign
        // gaps gets 3/19 of that, about 513 ms, and the word's end 7/19, about 1197 ms, which
        // together make up the 3250.
        const FarnsworthGaps gaps = FarnsworthFor(state, effective, audio::kSampleRate);
        // Both renderers live across all seven words. A new one for each word would start its
        // rounding afresh and hide an error that grows from word to word.
        PracticeRenderer spaced(state, audio::WavePlayer(), PracticeSet::Lat, gaps);
        PracticeRenderer plain(state, audio::WavePlayer(), PracticeSet::Lat, {});
        std::vector<audio::Sample> all;
        for (int w = 0; w < kWords; ++w) {
            const RenderedGroup word = spaced.RenderGroup(U"PARIS");
            const RenderedGroup base = plain.RenderGroup(U"PARIS");
            const auto a = test::SplitTimeline(word.samples);
            const auto b = test::SplitTimeline(base.samples);
            // The spaced and the plain word must split into the same tones and silences, since the
            // loop compares them by index.
            ASSERT_EQ(a.size(), b.size());
            // Elements and the gaps inside signs are untouched; after each of the first
            // four signs 3/19 of the gain, after the word 7/19, each within a sample.
            int gap = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                // Judged on the plain word, where gaps inside a sign last 50 ms and those after a
                // sign at least 150 ms, so 100 ms tells them apart. In the spaced word the lengths
                // depend on the speed under test.
                const bool signGap = !a[i].tone && i > 0 && b[i].length > test::SamplesOf(100);
                if (!signGap) {
                    EXPECT_EQ(a[i].length, b[i].length) << i;
                    continue;
                }
                // The count goes up before the comparison: gaps 1 to 4 follow the first four
                // signs, and the fifth is the end of the word.
                const double want = ++gap < 5 ? gaps.characterGap : gaps.groupGap;
                EXPECT_NEAR(double(a[i].length) - double(b[i].length), want, 1.0) << i;
            }
            // Guards the loop itself: without sign gaps found, the checks on them would pass by
            // never running.
            EXPECT_EQ(gap, 5);
            all.insert(all.end(), word.samples.begin(), word.samples.end());
        }
        // Seven words at 5 wpm last 84 seconds. One sample is allowed for the whole length, though
        // 35 gaps were stretched; rounding each on its own could be off by up to 17.
        const double want = kWords * 60.0 / effective * audio::kSampleRate;
        EXPECT_NEAR(double(all.size()), want, 1.0); // rounding never builds up
    }
}

// Drawing ------------------------------------------------------------------------------------

TEST(PracticeDraw, WeightedDrawsFollowTheWeights) {
    // The weights sum to 10, so the expected shares are 0.1, 0.2, 0.3 and 0.4.
    const std::vector<double> weights{1, 2, 3, 4};
    // A fixed seed gives the same counts at each run, so the test cannot fail by chance.
    PracticeDraw draw(20261216);
    const auto groups = draw.Groups(U"ABCD", weights, 20000, 5);
    std::array<int, 4> counts{};
    for (const auto& g : groups)
        for (char32_t c : g)
            ++counts[c - U'A'];
    // 100000 draws: the standard error of each share is below 0.0016; allow 0.01.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(counts[i] / 100000.0, weights[i] / 10.0, 0.01) << i;
    // The same seed draws the same groups; uniform drawing reaches every character.
    EXPECT_EQ(PracticeDraw(7).Groups(U"ABCD", {}, 3, 5), PracticeDraw(7).Groups(U"ABCD", {}, 3, 5));
    // Empty weights mean equal chances. In 1000 draws from four characters, one that is absent can
    // hardly be bad luck.
    const auto uniform = PracticeDraw(7).Groups(U"ABCD", {}, 200, 5);
    for (char32_t c : std::u32string_view(U"ABCD"))
        EXPECT_TRUE(std::any_of(uniform.begin(), uniform.end(),
                                [c](const auto& g) { return g.find(c) != g.npos; }));
}

// A weight is (wrong + 1) / (sent + 2), so a character never sent gets 1/2 and none reaches 0 or
// 1. Counting the five oldest runs as well would add 25 right Ks and lower K to 21/47.
TEST(PracticeDraw, WeightsComeFromTheLatestRunsOfTheSet) {
    const PracticeSelection lat{PracticeSet::Lat, 3};
    std::vector<PracticeRecord> history;
    // Old runs of the set, beyond the latest 20: K always right there; must not count.
    for (int i = 0; i < 5; ++i)
        history.push_back(Record(lat, U"KKKKK", U"KKKKK"));
    for (std::size_t i = 0; i < kRecentRuns; ++i)
        history.push_back(Record(lat, U"KMMMM", U"EMMMM"));               // K always wrong, M right
    // Must not use up one of the 20 places either: with 19 Latin runs left, K would weigh 20/21.
    history.push_back(Record({PracticeSet::Num, 0}, U"55555", U"55555")); // another set
    const auto w = CharacterWeights(history, PracticeSet::Lat, U"KMR");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_DOUBLE_EQ(w[0], 21.0 / 22.0);  // 20 of 20 wrong
    EXPECT_DOUBLE_EQ(w[1], kLeastWeight); // 0 of 80 wrong: 1/82, held up
    EXPECT_DOUBLE_EQ(w[2], 0.5);          // never sent
}

// History -------------------------------------------------------------------------------------

TEST(PracticeHistoryFile, RecordsRoundTripAndDamagedLinesAreSkippedAndKept) {
    ScratchFolder scratch;
    // The kelvo folder does not exist yet, so the first append has to make it.
    const std::string path = (scratch / "kelvo/practice.tsv").string();
    PracticeRecord first = Record({PracticeSet::Rus, 5}, U"ОСКРМ ИНАШХ", U"оскрм\tина\nшх", 90);
    first.effectiveWpm = 12.5;
    // Record fills in 1, but two groups are sent here.
    first.groups = 2;
    const PracticeRecord second = Record({PracticeSet::Num, 0}, U"50381", U"", 0);
    AppendRecord(path, first); // makes the folder

    // Has eight fields like a line without conditions, so it is the text in the speed field that
    // makes it unreadable.
    const std::string damaged = "2026-12-16T01:31:00Z\tLat\tnot a number\t1\t1\tA\tA\t100.0";
    {
        // The stream lives in a block of its own: its end closes the file and writes the bytes out
        // before AppendRecord opens it.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << damaged << "\n"
            << "half a line cut by a cras"; // no line break: the next record must not join it
    }
    AppendRecord(path, second);

    const PracticeHistory history = LoadHistory(path);
    ASSERT_EQ(history.records.size(), 2u) << ReadAll(path);
    // The damaged line and the torn one. They are counted, and the records around them still load.
    EXPECT_EQ(history.skipped, 2);
    PracticeRecord expected = first;
    expected.copied = U"оскрм ина шх"; // tabs and line breaks would break the line
    EXPECT_EQ(history.records[0], expected);
    EXPECT_EQ(history.records[1], second);
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find(damaged + "\n"), std::string::npos);
    // The append has to end the torn line first; joined to it, the new record would be lost as
    // well.
    EXPECT_NE(text.find("half a line cut by a cras\n2026"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5); // header, 2 records, 2 damaged
}

TEST(PracticeHistoryFile, LinesOutsideWhatARunCanBeAreNotRecords) {
    const std::string good = FormatRecord(Record({PracticeSet::Lat, 0}, U"KMRSU", U"KMRSU", 100));
    // The unchanged line must parse, so that each refusal below comes from the one change made to
    // it.
    ASSERT_TRUE(ParseRecord(good));
    // Swaps one field, counted from 0, in a copy of the good line by stepping past that many tabs.
    // Field 1 is the selection, 2 the character speed, 4 the group count, 5 the text sent and 7
    // the accuracy.
    auto replaced = [&](int field, const std::string& value) {
        std::string line = good;
        std::size_t start = 0;
        for (int i = 0; i < field; ++i)
            start = line.find('\t', start) + 1;
        return line.replace(start, line.find('\t', start) - start, value);
    };
    // Several values lie just past a limit: 51 groups where 50 are allowed, and 300 characters
    // where 50 groups of five with 49 blanks make 299. The last two lines have a field too many,
    // at the end and at the front.
    for (const std::string& bad :
         {replaced(1, "Lat lesson 99"), replaced(4, "0"), replaced(4, "51"),
          replaced(5, std::string(300, 'K')), replaced(5, ""), replaced(5, "\xFF\xFE"),
          replaced(7, "100.5"), replaced(7, "-1"), replaced(2, "0"), good + "\textra",
          std::string("12\t") + good})
        EXPECT_FALSE(ParseRecord(bad)) << bad;
}

// A write cut short by a full disk is never taken back by cutting the file: another
// trainer may have appended after it meanwhile. The torn line stays and is skipped, and
// the next record starts on a line of its own.
TEST(PracticeHistoryFile, AShortWriteNeverCutsTheFile) {
    const struct {
        const char* name;
        std::size_t room; // bytes of the new line that fit
    } cases[] = {{"nothing fits", 0}, {"part of the line fits", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string path = (scratch / "practice.tsv").string();
        const PracticeRecord first = Record({PracticeSet::Lat, 0}, U"KMRSU", U"KMRSU", 100);
        const PracticeRecord cut = Record({PracticeSet::Lat, 0}, U"AAPTL", U"AAPTL", 100);
        const PracticeRecord other = Record({PracticeSet::Num, 0}, U"50381", U"5038", 80);
        AppendRecord(path, first);
        const std::string before = ReadAll(path);

        std::string message;
        {
            // Lets the file grow by c.room bytes and no more. The limit ends with the block, so
            // the later append can write again.
            test::FileSizeLimit limit(before.size() + c.room);
            // Without a working limit the append would succeed and the test would say nothing
            // about short writes.
            ASSERT_TRUE(limit.active());
            try {
                AppendRecord(path, cut);
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
        }
        // The message must begin with this text; what follows is the system's reason and is left
        // open. If nothing was thrown, the message is empty and fails here.
        EXPECT_EQ(message.rfind("Cannot write file \"" + path + "\". ", 0), 0u) << message;
        const std::string after = ReadAll(path);
        // Exactly the bytes that fitted are there: none in the first case, the first 20 of the new
        // line in the second.
        EXPECT_EQ(after, before + (FormatRecord(cut) + "\n").substr(0, c.room));

        AppendRecord(path, other); // another trainer, or the next run
        const PracticeHistory history = LoadHistory(path);
        EXPECT_EQ(history.records, (std::vector{first, other}));
        // With no room at all nothing of the cut record reached the file, so there is no torn line
        // to skip.
        EXPECT_EQ(history.skipped, c.room > 0 ? 1 : 0);
        EXPECT_EQ(ReadAll(path).rfind(after, 0), 0u) << "what was there before was changed";
    }
}

TEST(PracticeHistoryFile, ConditionsAndTheLadderRoundTrip) {
    ScratchFolder scratch;
    const std::string path = (scratch / "kelvo/practice.tsv").string();
    PracticeRecord clean = Record({PracticeSet::Lat, 0}, U"KMRSU", U"KMRSU", 100);
    PracticeRecord preset = Record({PracticeSet::Lat, 2}, U"KMRKM", U"KMRK", 80);
    // The line spells out the conditions and not the name of the preset, so a record does not
    // depend on the list of presets to be read back.
    preset.band = band::BandPresets()[3].conditions; // "Crowded band"
    PracticeRecord ladder = Record({PracticeSet::Rus, 0}, U"ОСКРМ", U"ОСКРМ", 100);
    // A ladder run has conditions of its own: the band must be on for the line to carry a ratio
    // after "S/N ladder".
    ladder.band.on = true;
    ladder.band.snrDb = -7;
    ladder.band.qrn = band::Static::Light;
    ladder.ladder = true;
    for (const PracticeRecord* r : {&clean, &preset, &ladder})
        AppendRecord(path, *r);

    const std::string text = ReadAll(path);
    // Appending three records writes the header once, as the first line.
    EXPECT_EQ(
        text.substr(0, text.find('\n')),
        "time\tset\tcharacter wpm\teffective wpm\tgroups\tsent\tcopied\taccuracy\tconditions");
    EXPECT_NE(text.find("\t100.0\tOff\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tS/N +12 dB in 2500 Hz, QSB slow 50%, QRM 3, filter 500 Hz, keying "
                        "human 20%\n"),
              std::string::npos)
        << text;
    // The filter is written although the test does not set it, so a default value is recorded like
    // a chosen one.
    EXPECT_NE(text.find("\tS/N ladder, S/N -7 dB in 2500 Hz, QRN light, filter 500 Hz\n"),
              std::string::npos)
        << text;
    const PracticeHistory history = LoadHistory(path);
    EXPECT_EQ(history.skipped, 0);
    EXPECT_EQ(history.records, (std::vector{clean, preset, ladder}));
}

TEST(PracticeHistoryFile, AConditionsFieldThatIsNotOneIsNoRecord) {
    const std::string good = FormatRecord(Record({PracticeSet::Lat, 0}, U"KMRSU", U"KMRSU", 100));
    ASSERT_TRUE(good.ends_with("\tOff"));
    // Cuts off the ninth field together with its tab, leaving a line of eight.
    const std::string eight = good.substr(0, good.rfind('\t'));
    ASSERT_TRUE(ParseRecord(eight)); // as written before runs had conditions
    // A missing field is fine but an empty one is not. The wording is exact, "S/N ladder" comes
    // first and needs a ratio after it, and values out of range, such as +50 dB or QRM 9, are
    // refused.
    for (const char* field :
         {"", "off", "Weak signal", "S/N ladder, Off", "S/N ladder", "S/N ladder, ",
          "S/N +50 dB in 2500 Hz", "S/N ladder, S/N +10 dB in 2500 Hz, QRM 9",
          "S/N +10 dB in 2500 Hz, S/N ladder"})
        EXPECT_FALSE(ParseRecord(eight + "\t" + field)) << field;
    EXPECT_FALSE(ParseRecord(good + "\tOff")); // ten fields
}

// A file written before runs had conditions: its header and lines of eight fields read in
// full, nothing counted as unreadable; new lines go under them, the file never rewritten.
TEST(PracticeHistoryFile, AFileFromBeforeConditionsReadsInFull) {
    ScratchFolder scratch;
    const std::string path = (scratch / "practice.tsv").string();
    // Works on a copy, since the append below would otherwise change the test data for later runs.
    fs::copy_file(KELVO_TEST_DATA "/history/practice_before_conditions.tsv", path);
    const std::string before = ReadAll(path);

    PracticeHistory history = LoadHistory(path);
    EXPECT_EQ(history.skipped, 0);
    ASSERT_EQ(history.records.size(), 3u);
    EXPECT_EQ(history.records[1].copied, U"ОСКРЬ");
    EXPECT_EQ(history.records[1].effectiveWpm, 12.0);
    for (const PracticeRecord& r : history.records) {
        // Without a conditions field the run counts as made with the band off and no ladder.
        EXPECT_FALSE(r.band.on);
        EXPECT_FALSE(r.ladder);
    }

    PracticeRecord ladder = Record({PracticeSet::Lat, 2}, U"KMRKM", U"KMRKM", 100);
    ladder.band.on = true;
    ladder.band.snrDb = 4;
    ladder.ladder = true;
    AppendRecord(path, ladder);
    // The old text is still the start of the file, its eight-column header included, so a line of
    // nine fields now stands under it and must load all the same.
    EXPECT_EQ(ReadAll(path).rfind(before, 0), 0u);
    history = LoadHistory(path);
    EXPECT_EQ(history.skipped, 0);
    ASSERT_EQ(history.records.size(), 4u);
    EXPECT_EQ(history.records.back(), ladder);

    // Either header saved with Windows line breaks is still a header.
    const std::string crlf = (scratch / "crlf.tsv").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded. Besides one record it holds an empty line and a second header further down; neither
    // may count as skipped.
    std::ofstream(crlf, std::ios::binary)
        << "time\tset\tcharacter wpm\teffective wpm\tgroups\tsent\tcopied\taccuracy\r\n"
        << "2026-11-04T07:15:00Z\tNum\t21.8\t21.8\t1\t50381\t50381\t100.0\r\n\r\n"
        << "time\tset\tcharacter wpm\teffective wpm\tgroups\tsent\tcopied\taccuracy\t"
           "conditions\r\n";
    history = LoadHistory(crlf);
    EXPECT_EQ(history.skipped, 0);
    EXPECT_EQ(history.records.size(), 1u);
}

TEST(PracticeHistoryFile, AMissingFileIsEmptyAndAFolderThatCannotBeMadeSaysWhy) {
    ScratchFolder scratch;
    EXPECT_TRUE(LoadHistory((scratch / "none.tsv").string()).records.empty());
    // An ordinary file where the path needs a folder, so creating the folders fails whoever runs
    // the test.
    std::ofstream(scratch / "file") << "x";
    const std::string path = (scratch / "file/kelvo/practice.tsv").string();
    try {
        AppendRecord(path, Record({PracticeSet::Lat, 0}, U"K", U"K", 100));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create folder"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("/file/kelvo"), std::string::npos) << e.what();
    }
}

TEST(PracticeHistoryFile, AFolderWithoutWritePermissionSaysWhy) {
    // Permission bits do not stop root, so the append would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere: run as an unprivileged user (setpriv)";
    ScratchFolder scratch;
    fs::create_directories(scratch / "kelvo");
    // Readable and searchable but not writable: the path can be followed, and only creating the
    // file fails.
    fs::permissions(scratch / "kelvo", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string path = (scratch / "kelvo/practice.tsv").string();
    try {
        AppendRecord(path, Record({PracticeSet::Lat, 0}, U"K", U"K", 100));
        // Does not leave the test as FAIL would, so the permissions are still restored below.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + path + "\". " + std::strerror(EACCES));
    }
    // Given back so that the scratch folder can be removed along with anything in it.
    fs::permissions(scratch / "kelvo", fs::perms::owner_all);
}

// Progress -----------------------------------------------------------------------------------

TEST(PracticeProgress, NextLessonAfterThreeRunsAtNinetyPercent) {
    const PracticeSelection l3{PracticeSet::Lat, 3};
    std::vector<PracticeRecord> h;
    // The second run sits exactly on 90, which is enough.
    for (double a : {95.0, 90.0})
        h.push_back(Record(l3, U"K", U"K", a));
    EXPECT_FALSE(SuggestedLesson(h, l3));                       // two runs only
    h.push_back(Record({PracticeSet::Lat, 2}, U"K", U"K", 40)); // another lesson between
    h.push_back(Record(l3, U"K", U"K", 100));
    // The run of lesson 2 in between neither counts nor breaks the series: the latest three of
    // lesson 3 are 95, 90 and 100.
    EXPECT_EQ(SuggestedLesson(h, l3), 4);
    EXPECT_EQ(AccuracyOverRuns(h, l3), (std::vector<double>{95, 90, 100}));
    h.push_back(Record(l3, U"K", U"K", 89.9));
    // The latest three are now 90, 100 and 89.9. Their mean is 93.3, but each run has to reach 90
    // by itself.
    EXPECT_FALSE(SuggestedLesson(h, l3));
    EXPECT_FALSE(SuggestedLesson(h, {PracticeSet::Lat, 0})); // the whole set
    const PracticeSelection last{PracticeSet::Num, LastLesson(PracticeSet::Num)};
    // Three perfect runs, but there is no lesson after the last one to suggest.
    EXPECT_FALSE(SuggestedLesson(std::vector(3, Record(last, U"5", U"5", 100)), last));
}

TEST(PracticeProgress, AccuracyPerCharacterOfTheSelection) {
    // Lesson 2 is K, M and R, and the result follows that order. One of two Ms is right, giving
    // 50; R has no value at all, which is not the same as 0.
    const auto a = AccuracyPerCharacter({Record({PracticeSet::Lat, 2}, U"KKMM", U"KKME")},
                                        {PracticeSet::Lat, 2});
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].character, U'K');
    EXPECT_DOUBLE_EQ(*a[0].accuracy, 100.0);
    EXPECT_DOUBLE_EQ(*a[1].accuracy, 50.0);
    EXPECT_FALSE(a[2].accuracy); // R not sent yet
}

TEST(PracticeProgress, NiceAxes) {
    // leastStep 1 is the axis of runs: whole numbers however few runs and wide the chart.
    struct {
        double largest;
        // The most steps the axis may have, so there can be one tick more than this, counting the
        // one at 0.
        int ticks;
        double leastStep;
        double top, step;
    } cases[] = {{7, 5, 0, 8, 2},        {100, 5, 0, 100, 20}, {23, 4, 0, 30, 10},
                 {1, 5, 0, 1, 0.2},      {0, 5, 0, 1, 0.2},    {250, 5, 0, 250, 50},
                 {3, 10, 0, 3, 0.5},     {3, 10, 1, 3, 1},     {1, 30, 1, 1, 1},
                 {2, 30, 1, 2, 1},       {7, 5, 1, 8, 2},      {30, 20, 1, 30, 2},
                 {1000, 8, 1, 1000, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.largest << " in " << c.ticks << " ticks, least " << c.leastStep);
        // The step is the smallest of 1, 2 or 5 times a power of ten that keeps within the limit,
        // and the top is the next multiple of it. For 23 in 4, steps of 5 would need five, so it
        // goes by 10 up to 30. A largest value of 0 is treated as 1, which keeps the axis from
        // having no length.
        const Axis axis = NiceAxis(c.largest, c.ticks, c.leastStep);
        EXPECT_DOUBLE_EQ(axis.top, c.top);
        EXPECT_DOUBLE_EQ(axis.step, c.step);
        EXPECT_LE(static_cast<int>(axis.ticks.size()), c.ticks + 1);
        EXPECT_DOUBLE_EQ(axis.ticks.front(), 0);
        EXPECT_DOUBLE_EQ(axis.ticks.back(), axis.top);
        for (double tick : axis.ticks)
            if (c.leastStep == 1) {
                EXPECT_EQ(tick, std::round(tick));
            }
    }
}
