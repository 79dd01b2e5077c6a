// Copy practice of QSO texts without a window: the selection and its signs, a run's words
// and their sound, history lines of long runs, and progress kept apart from the groups.
#include "practice/practice_check.h"
#include "practice/practice_draw.h"
#include "practice/practice_history.h"
#include "practice/practice_lessons.h"
#include "practice/practice_progress.h"
#include "practice/practice_renderer.h"
#include "practice/qso_text.h"

#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kelvo;

namespace {

PracticeRecord Record(PracticeSelection selection, std::u32string sent, std::u32string copied,
                      double accuracy = 0) {
    const int groups = static_cast<int>(SplitGroups(sent).size());
    return {"2026-12-16T01:30:00Z", selection,         21.8,     21.8, groups,
            std::move(sent),        std::move(copied), accuracy, {},   false};
}

// `count` copies of a word with blanks between them.
std::u32string Repeated(std::u32string_view word, int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? U"" : U" ") + std::u32string(word);
    return text;
}

KeyerState StartValues() {
    audio::RecordingSink sink;
    audio::SoundTimeline timeline(sink);
    Keyer keyer(timeline, timeline.player());
    keyer.SetStartupValues();
    return keyer.state();
}

} // namespace

TEST(PracticeQso, EveryCharacterOfAQsoHasItsLatinLayoutSign) {
    EXPECT_EQ(SelectionCharacters(kQsoSelection), U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/");
    const struct {
        char32_t c;
        const char* sign;
    } kSigns[] = {{U'A', ".-"},    {U'Q', "--.-"},  {U'1', ".----"},
                  {U'5', "....."}, {U'0', "-----"}, {U'/', "-..-."}};
    for (const auto& s : kSigns) {
        const auto sign = SelectionSign(kQsoSelection, s.c);
        ASSERT_TRUE(sign) << static_cast<std::uint32_t>(s.c);
        EXPECT_EQ(*sign, Sign{s.sign}) << static_cast<std::uint32_t>(s.c);
    }
    for (char32_t c : SelectionCharacters(kQsoSelection)) {
        const PracticeSet set = c >= U'0' && c <= U'9' ? PracticeSet::Num : PracticeSet::Lat;
        if (c != U'/') {
            EXPECT_EQ(SelectionSign(kQsoSelection, c), PracticeSign(set, c))
                << static_cast<std::uint32_t>(c);
        }
    }
    for (char32_t c : {U'a', U' ', U'?', U',', U'Ф', U'\0'})
        EXPECT_FALSE(SelectionSign(kQsoSelection, c)) << static_cast<std::uint32_t>(c);
    // Groups of the Latin set stay letters only.
    EXPECT_FALSE(SelectionSign({PracticeSet::Lat, 0}, U'5'));
    EXPECT_EQ(SelectionSign({PracticeSet::Rus, 0}, U'Ф'), PracticeSign(PracticeSet::Rus, U'Ф'));
}

TEST(PracticeQso, ARunSoundsTheFirstWordsOfAQsoWordByWord) {
    for (std::uint32_t seed : {1u, 42u, 20261216u}) {
        for (int n : {1, 10, kMaxQsoWords}) {
            const auto words = DrawRun(kQsoSelection, seed, n);
            EXPECT_EQ(words, SplitGroups(QsoGenerator(seed).Words(n))) << seed << " " << n;
            EXPECT_EQ(words.size(), static_cast<std::size_t>(n));
        }
        // Groups are drawn as before.
        const PracticeSelection lat{PracticeSet::Lat, 4};
        EXPECT_EQ(DrawRun(lat, seed, 7),
                  PracticeDraw(seed).Groups(U"KMRSU", {}, 7, Training::kGroupLength));
    }

    // Every word of a long run sounds, each character with its sign.
    PracticeRenderer renderer(StartValues(), audio::WavePlayer(), kQsoSelection, {});
    for (const std::u32string& word : DrawRun(kQsoSelection, 7, kMaxQsoWords))
        EXPECT_EQ(renderer.RenderGroup(word).signEnds.size(), word.size());

    // A word with digits and "/" as the main window sounds its signs.
    const KeyerState state = StartValues();
    PracticeRenderer qso(state, audio::WavePlayer(), kQsoSelection, {});
    const RenderedGroup word = qso.RenderGroup(U"K1/5");
    audio::RecordingSink sink;
    audio::SoundTimeline timeline(sink);
    Keyer keyer(timeline, timeline.player());
    keyer.state() = state;
    for (const char* sign : {"-.-", ".----", "-..-.", "....."})
        keyer.PlaySign(Sign{sign});
    keyer.CQClick();
    EXPECT_EQ(word.samples, sink.samples());
    EXPECT_EQ(word.signEnds.size(), 4u);
}

TEST(PracticeQso, FarnsworthSpacingStretchesTheGapsOfWords) {
    const KeyerState state = StartValues();
    const FarnsworthGaps gaps = FarnsworthFor(state, 8, audio::kSampleRate);
    ASSERT_GT(gaps.characterGap, 0);
    PracticeRenderer spaced(state, audio::WavePlayer(), kQsoSelection, gaps);
    PracticeRenderer plain(state, audio::WavePlayer(), kQsoSelection, {});
    const std::u32string word = U"DL1ABC/P";
    const double added = static_cast<double>(spaced.RenderGroup(word).samples.size()) -
                         static_cast<double>(plain.RenderGroup(word).samples.size());
    // Seven gaps between signs and the word's own, rounded once from the running total.
    EXPECT_NEAR(added, 7 * gaps.characterGap + gaps.groupGap, 1.0);
}

TEST(PracticeQso, SelectionNamedQsoInRecordsAndLongRunsReadBack) {
    EXPECT_EQ(SelectionName(kQsoSelection), "QSO");
    EXPECT_EQ(ParseSelection("QSO"), kQsoSelection);

    // A QSO's 50 words, and 50 of the longest word: longer than any run of 50 groups of
    // five may be.
    const std::u32string sent = QsoGenerator(3).Words(kMaxQsoWords);
    const std::u32string longest = Repeated(U"JOHANNESBURG", kMaxQsoWords);
    ASSERT_EQ(longest.size(), static_cast<std::size_t>(kMaxQsoWords * (kLongestQsoWord + 1) - 1));
    ASSERT_GT(longest.size(), static_cast<std::size_t>(kMostGroups * 6 - 1));
    for (const std::u32string& text : {sent, longest, std::u32string(U"CQ")}) {
        PracticeRecord record = Record(kQsoSelection, text, U"CQ CQ DE", 12.5);
        record.band = {};
        const std::string line = FormatRecord(record);
        EXPECT_NE(line.find("\tQSO\t"), std::string::npos) << line;
        const auto back = ParseRecord(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(*back, record);
        EXPECT_EQ(SentGroups(*back), SplitGroups(text));
    }

    // What no QSO run sends is no record; group runs keep their limit.
    const auto line = [](PracticeSelection selection, const std::u32string& text, int groups) {
        PracticeRecord record = Record(selection, text, U"A");
        record.groups = groups;
        return FormatRecord(record);
    };
    EXPECT_TRUE(ParseRecord(line(kQsoSelection, longest, kMaxQsoWords)));
    EXPECT_FALSE(ParseRecord(line(kQsoSelection, longest + U"X", kMaxQsoWords)));
    EXPECT_FALSE(ParseRecord(line(kQsoSelection, U"CQ", kMaxQsoWords + 1)));
    EXPECT_FALSE(ParseRecord(line({PracticeSet::Lat, 0}, longest, kMostGroups)));
    EXPECT_TRUE(
        ParseRecord(line({PracticeSet::Lat, 0}, Repeated(U"KMRSU", kMostGroups), kMostGroups)));
}

// Lines written before QSO runs existed read as they did and are written back the same.
TEST(PracticeQso, OldLinesReadAndWriteAsBefore) {
    const struct {
        const char* line;
        PracticeSelection selection;
    } kLines[] = {
        {"2026-12-15T10:00:00Z\tLat\t21.8\t21.8\t1\tKMRSU\tKMRSU\t100.0\tOff",
         {PracticeSet::Lat, 0}},
        {"2026-12-15T10:00:00Z\tLat lesson 2\t21.8\t12.0\t2\tKMR KMR\tKMR KM\t83.3\tOff",
         {PracticeSet::Lat, 2}},
        {"2026-12-15T10:00:00Z\tNum\t21.8\t21.8\t1\t50381\t50381\t100.0\t"
         "S/N ladder, S/N -9 dB in 2500 Hz, QRM 1, filter 300 Hz",
         {PracticeSet::Num, 0}},
        {"2026-12-15T10:00:00Z\tRus lesson 31\t21.8\t21.8\t1\tОСКРМ\tоскрм\t100.0\tOff",
         {PracticeSet::Rus, 31}},
    };
    for (const auto& l : kLines) {
        const auto record = ParseRecord(l.line);
        ASSERT_TRUE(record) << l.line;
        EXPECT_EQ(record->selection, l.selection) << l.line;
        EXPECT_EQ(record->selection.source, PracticeSource::Groups);
        EXPECT_EQ(FormatRecord(*record), l.line);
    }
}

TEST(PracticeQso, ProgressKeepsQsoRunsApartFromGroups) {
    const PracticeSelection lat{PracticeSet::Lat, 0};
    std::vector<PracticeRecord> history;
    for (int i = 0; i < 3; ++i) {
        history.push_back(Record(lat, U"KKKKK", U"EEEEE", 0));                   // K always wrong
        history.push_back(Record(kQsoSelection, U"K1ABC DE", U"K1ABC DE", 100)); // right
    }
    EXPECT_EQ(AccuracyOverRuns(history, kQsoSelection), (std::vector<double>{100, 100, 100}));
    EXPECT_EQ(AccuracyOverRuns(history, lat), (std::vector<double>{0, 0, 0}));
    EXPECT_FALSE(SuggestedLesson(history, kQsoSelection)); // QSO texts have no lessons

    const auto qso = AccuracyPerCharacter(history, kQsoSelection);
    ASSERT_EQ(qso.size(), SelectionCharacters(kQsoSelection).size());
    const auto at = [&qso](char32_t c) {
        return std::find_if(qso.begin(), qso.end(),
                            [c](const CharacterAccuracy& a) { return a.character == c; })
            ->accuracy;
    };
    EXPECT_EQ(at(U'K'), 100.0);
    EXPECT_EQ(at(U'1'), 100.0);
    EXPECT_FALSE(at(U'/'));                                              // not sent yet
    EXPECT_EQ(AccuracyPerCharacter(history, lat).front().accuracy, 0.0); // K of the groups

    // Weak characters of the groups come from group runs only.
    EXPECT_DOUBLE_EQ(CharacterWeights(history, PracticeSet::Lat, U"K")[0], 16.0 / 17.0);
}
