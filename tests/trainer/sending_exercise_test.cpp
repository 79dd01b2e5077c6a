// What sending practice asks for and how it scores: word lists, texts, echo, the check.
#include "sending/echo_drill.h"
#include "sending/layout_signs.h"
#include "sending/sending_check.h"
#include "sending/sending_exercise.h"
#include "sending/word_lists.h"

#include "utf8.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvo;
using kelvo::test::Utf8;

// Holds sending practice to its rules from the choice of material to the score. Word lists and
// lessons are the sources; SendingTexts draws groups, words or echo items from them by seed,
// EchoDrill sounds items one by one and sets its speed by the answers, and CheckSending marks a
// whole text. Names are parsed back wherever they are made, so a source or mode survives being
// written as text. Texts and drills keep state between calls, so the order of calls within a test
// matters.
TEST(WordLists, EveryWordCanBeKeyedInItsLayoutAndListsAreNamed) {
    for (WordList list : kWordLists) {
        const auto words = Words(list);
        EXPECT_GE(words.size(), 80u) << WordListName(list);
        std::set<std::u32string_view> seen;
        for (std::u32string_view word : words) {
            EXPECT_TRUE(seen.insert(word).second) << Utf8(word) << " twice";
            EXPECT_FALSE(word.empty());
            for (char32_t c : word) {
                EXPECT_TRUE(SignOf(c, WordListLayout(list))) << Utf8(word);
                EXPECT_FALSE((c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'я'))
                    << Utf8(word) << ": in capitals";
            }
        }
        EXPECT_EQ(ParseWordList(WordListName(list)), list);
    }
    EXPECT_FALSE(ParseWordList("French words"));
}

TEST(SendingTexts, SourcesAndModesAreNamedAndParsedBack) {
    // A source is either a lesson of a character set or a word list; both kinds must come back
    // from their names as the same value.
    const SendingSource sources[] = {PracticeSelection{PracticeSet::Lat, 3},
                                     PracticeSelection{PracticeSet::Rus, 0}, WordList::English,
                                     WordList::QCodes};
    for (const SendingSource& source : sources)
        EXPECT_EQ(ParseSendingSource(SendingSourceName(source)), source)
            << SendingSourceName(source);
    EXPECT_EQ(SendingSourceName(WordList::QCodes), "Q-codes and abbreviations");
    EXPECT_EQ(SourceLayout(WordList::Russian), Layout::Rus);
    // Figures have no layout of their own and are keyed in the Latin one.
    EXPECT_EQ(SourceLayout(PracticeSelection{PracticeSet::Num, 0}), Layout::Lat);
    EXPECT_FALSE(ParseSendingSource("Lat lesson 99"));
    EXPECT_FALSE(ParseSendingSource("QSO")); // copy practice's, not a source to key
    for (SendingMode mode : {SendingMode::Free, SendingMode::Text, SendingMode::Echo})
        EXPECT_EQ(ParseSendingMode(SendingModeName(mode)), mode);
    // Names are matched to the letter: the mode is written "free", so a capital is refused.
    EXPECT_FALSE(ParseSendingMode("Free"));
}

TEST(SendingTexts, GroupsOfALessonOrWordsOfAList) {
    SendingTexts texts(5);
    const auto groups = texts.Text(PracticeSelection{PracticeSet::Lat, 3}, 10);
    ASSERT_EQ(groups.size(), 10u);
    for (const std::u32string& g : groups) {
        EXPECT_EQ(g.size(), 5u);
        // Lesson 3 of the Latin set has four characters, and groups of five are drawn from these
        // alone.
        EXPECT_EQ(g.find_first_not_of(U"KMRS"), std::u32string::npos) << Utf8(g);
    }
    // A new object is needed: the first has already drawn a text and moved on.
    EXPECT_EQ(SendingTexts(5).Text(PracticeSelection{PracticeSet::Lat, 3}, 10), groups)
        << "a seed gives the same text";
    // The count is held to at least 1 and at most kMostSendingItems, so 0 gives one word and 999
    // the most allowed.
    EXPECT_EQ(texts.Text(WordList::English, 0).size(), 1u);
    EXPECT_EQ(texts.Text(WordList::English, 999).size(), std::size_t(kMostSendingItems));

    const auto words = texts.Text(WordList::Russian, 50);
    const auto list = Words(WordList::Russian);
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_NE(std::find(list.begin(), list.end(), words[i]), list.end()) << Utf8(words[i]);
        if (i > 0) {
            EXPECT_NE(words[i], words[i - 1]) << "no word twice in a row";
        }
    }
    // Empty at first, so the first item is free. Lesson 1 of the figures has just 5 and 0, and
    // with no item twice running they must alternate.
    std::u32string last;
    for (int i = 0; i < 50; ++i) {
        const std::u32string item = texts.EchoItem(PracticeSelection{PracticeSet::Num, 1}, last);
        EXPECT_TRUE(item == U"5" || item == U"0") << Utf8(item);
        EXPECT_NE(item, last);
        last = item;
    }
}

TEST(EchoDrill, RightMovesOnAndSpeedsUpWrongRepeatsAndSlowsDown) {
    // Starts at 20 WPM, held to 5..50, one up for a right answer and two down for a wrong one: 20,
    // 21, 19, 17 in this test.
    EchoDrill drill(WordList::QCodes, EchoSpeed{20, 5, 50, 1, 2}, 9);
    EXPECT_EQ(drill.Wpm(), 20);
    std::u32string item = drill.Item();

    // Keyed right, character by character: pending until it is the whole item.
    EXPECT_EQ(drill.Judge(item.substr(0, 1), false), EchoDrill::Verdict::Pending);
    // Blanks around the keyed text do not count against it.
    EXPECT_EQ(drill.Judge(U" " + item + U" ", false), EchoDrill::Verdict::Right);
    EXPECT_EQ(drill.Wpm(), 21);
    EXPECT_NE(drill.Item(), item) << "the next item";

    // A wrong first character is wrong at once; the item stays.
    item = drill.Item();
    EXPECT_EQ(drill.Judge(U"*", false), EchoDrill::Verdict::Wrong);
    EXPECT_EQ(drill.Wpm(), 19);
    EXPECT_EQ(drill.Item(), item);
    // Half the item and a word gap: wrong; nothing keyed and a word gap: still pending.
    EXPECT_EQ(drill.Judge(U"", true), EchoDrill::Verdict::Pending);
    // An item of one character has no shorter half, so it is doubled to get something wrong.
    const std::u32string half = item.size() > 1 ? item.substr(0, 1) : item + item;
    EXPECT_EQ(drill.Judge(half, true), EchoDrill::Verdict::Wrong);
    EXPECT_EQ(drill.Wpm(), 17);

    // Pending verdicts leave no answer, so five calls of Judge give three.
    ASSERT_EQ(drill.Answers().size(), 3u);
    EXPECT_TRUE(drill.Answers()[0].right);
    // The speed the item was sounded at, before the answer changed it to 21.
    EXPECT_EQ(drill.Answers()[0].wpm, 20);
    EXPECT_EQ(drill.Answers()[1].keyed, U"*");
    EXPECT_NEAR(drill.Accuracy(), 100.0 / 3, 1e-9);
    // An item that was repeated stands here once for each answer, so sounded and keyed texts keep
    // in step.
    EXPECT_EQ(drill.SoundedText(), drill.Answers()[0].item + U" " + item + U" " + item);
    EXPECT_EQ(drill.KeyedText(), drill.Answers()[0].item + U" * " + half);
}

TEST(EchoDrill, TheSpeedStaysWithinItsBoundsAndSharedSignsCountAsRight) {
    EchoDrill slow(PracticeSelection{PracticeSet::Lat, 1}, EchoSpeed{6, 5, 7, 1, 2}, 1);
    // Two down from 6 would be 4; the lower bound holds it at 5. Five right answers then go 6, 7
    // and stay at 7.
    slow.Judge(U"*", false);
    EXPECT_EQ(slow.Wpm(), 5);
    slow.Judge(U"*", false);
    EXPECT_EQ(slow.Wpm(), 5);
    for (int i = 0; i < 5; ++i)
        slow.Judge(slow.Item(), false);
    EXPECT_EQ(slow.Wpm(), 7);
    // A starting speed beyond the bounds is brought inside them too.
    EXPECT_EQ(EchoDrill(WordList::English, EchoSpeed{80, 5, 50, 1, 2}, 1).Wpm(), 50);

    // Ъ and Ь have one sign: either keyed back is right; small letters too.
    EchoDrill russian(PracticeSelection{PracticeSet::Rus, 0}, EchoSpeed{}, 3);
    for (int i = 0; i < 200; ++i) {
        std::u32string keyed = russian.Item();
        // Swaps the hard and the soft sign and makes the swapped letter small, so one answer tries
        // both rules; other letters stay as they are.
        keyed[0] = keyed[0] == U'Ъ' ? U'ь' : keyed[0] == U'Ь' ? U'ъ' : keyed[0];
        ASSERT_EQ(russian.Judge(keyed, false), EchoDrill::Verdict::Right) << Utf8(keyed);
    }
}

TEST(SendingCheck, TheSentTextIsMarkedAsCopyPracticeMarksACopy) {
    struct Row {
        Layout layout;
        std::u32string_view target;
        std::u32string_view decoded;
        double accuracy;
    };
    // The accuracy is right characters over characters counted, in percent. PARIS CQ has seven
    // letters, so one wrong leaves 6 of 7; a missed gap adds one to the count, 7 of 8. Leaving out
    // CQ costs its two letters, 7 of 9. An empty target gives 0 whatever was decoded.
    const Row rows[] = {
        {Layout::Lat, U"PARIS CQ", U"PARIS CQ", 100},
        {Layout::Lat, U"paris cq", U"PARIS CQ ", 100},
        {Layout::Lat, U"PARIS CQ", U"PAR*S CQ", 600.0 / 7},    // an unknown sign is wrong
        {Layout::Lat, U"PARIS CQ", U"PARISCQ", 700.0 / 8},     // a word gap missed costs one
        {Layout::Lat, U"PARIS CQ DE", U"PARIS DE", 700.0 / 9}, // a word left out
        {Layout::Rus, U"(ОБЪЕМ) №/", U"(ОБЬЕМ( №№", 100},      // shared signs are the same
        {Layout::Lat, U"", U"PARIS", 0},
    };
    for (const Row& row : rows) {
        const PracticeResult r = CheckSending(row.target, row.decoded, row.layout);
        EXPECT_NEAR(100 * r.accuracy(), row.accuracy, 1e-9)
            << Utf8(row.target) << " / " << Utf8(row.decoded);
    }
}
