// QSO texts: only soundable characters, whole words, repeatable seeds, two stations that
// keep their calls, and the usual contents of a ragchew over by over.
#include "practice/qso_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kelvo {
namespace {

// Takes seeded QSO texts apart again to check what the generator puts in them. Narrow turns a text
// into ASCII for searching and failure messages, WordsOf splits it at blanks, and Soundable judges
// its characters and blanks. Later tests find words by position: an over opens with the called
// station, DE and the sender, so word 0 is the partner and word 2 the sender. A generator moves on
// with the overs it gives, so a test that needs the same text twice makes a new one from the same
// seed.
std::string Narrow(const std::u32string& text) {
    std::string narrow;
    for (const char32_t c : text) {
        EXPECT_LT(c, 128u) << "not ASCII";
        narrow += static_cast<char>(c);
    }
    return narrow;
}

// Splits at single blanks. The loop runs while start <= size, so a blank at the end gives an empty
// last word and an empty text gives one empty word, not none. "A B" gives "A" from 0 to 1, then
// "B" from 2 to 3, and start becomes 4, past the size of 3. Counts are therefore true word counts
// only for texts that pass Soundable.
std::vector<std::string> WordsOf(const std::u32string& text) {
    std::vector<std::string> words;
    const std::string narrow = Narrow(text);
    for (std::size_t start = 0; start <= narrow.size();) {
        const std::size_t end = std::min(narrow.find(' ', start), narrow.size());
        words.push_back(narrow.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool Has(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Capitals, digits, "/" and single blanks: nothing the Latin set cannot sound.
::testing::AssertionResult Soundable(const std::u32string& text) {
    const std::string narrow = Narrow(text);
    for (const char c : narrow)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == ' '))
            return ::testing::AssertionFailure() << "'" << c << "' in " << narrow;
    // The empty text is ruled out first, since front() and back() need at least one character.
    if (narrow.empty() || narrow.front() == ' ' || narrow.back() == ' ' ||
        narrow.find("  ") != std::string::npos)
        return ::testing::AssertionFailure() << "blanks out of place in \"" << narrow << '"';
    return ::testing::AssertionSuccess();
}

TEST(QsoGenerator, OversHoldOnlySoundableCharactersAndWholeWords) {
    // One generator for the whole run, so the overs checked span many QSOs and the joins between
    // them.
    QsoGenerator generator(1);
    for (int i = 0; i < 1000; ++i) {
        const std::u32string over = generator.Over();
        ASSERT_TRUE(Soundable(over));
        const std::size_t words = WordsOf(over).size();
        EXPECT_GE(words, 25u) << Narrow(over);
        EXPECT_LE(words, 60u) << Narrow(over);
    }
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(Soundable(generator.BandText()));
}

TEST(QsoGenerator, WordsGivesTheFirstWordsOfAQso) {
    const struct {
        int asked;
        std::size_t given;
    } kCases[] = {{1, 1},
                  {2, 2},
                  {3, 3},
                  {10, 10},
                  {25, 25},
                  {49, 49},
                  {50, 50},
                  // Held to 0..50.
                  {51, 50},
                  {1000, 50}};
    for (const auto& c : kCases) {
        // A new generator for each case: the count asked for is then the only thing that differs.
        QsoGenerator generator(42);
        const std::u32string text = generator.Words(c.asked);
        ASSERT_TRUE(Soundable(text)) << c.asked;
        EXPECT_EQ(WordsOf(text).size(), c.given) << c.asked;
    }
    // Nothing asked for gives an empty text. These two stay out of the table because Soundable
    // refuses an empty text and WordsOf would count one word in it.
    EXPECT_EQ(QsoGenerator(42).Words(0), U"");
    EXPECT_EQ(QsoGenerator(42).Words(-3), U"");

    // The same words the QSO begins with, across the first overs' ends.
    const std::vector<std::u32string> qso = QsoGenerator(42).Qso();
    // The words of the whole QSO in one row, over after over. With 25 words or more to an over, 50
    // words reach at least to the end of the second.
    std::vector<std::string> opening;
    for (const std::u32string& over : qso)
        for (const std::string& word : WordsOf(over))
            opening.push_back(word);
    const std::vector<std::string> words = WordsOf(QsoGenerator(42).Words(50));
    // Compares as many words as Words gave; the QSO has to be at least that long, as no end is
    // passed for it.
    EXPECT_TRUE(std::equal(words.begin(), words.end(), opening.begin()));
    EXPECT_EQ(words[1], "DE");
}

// The practice history takes a QSO run's words to be no longer than this.
TEST(QsoGenerator, NoWordIsLongerThanTheLongestWord) {
    std::size_t longest = 0;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        QsoGenerator generator(seed);
        // Two QSOs for each seed, so words that come up only after the first QSO count too.
        for (int i = 0; i < 2 * kOversPerQso; ++i)
            for (const std::string& word : WordsOf(generator.Over()))
                longest = std::max(longest, word.size());
    }
    // Equal, not merely at most: a constant larger than any word found fails as well, so a change
    // to the vocabulary must keep the two in step.
    EXPECT_EQ(longest, static_cast<std::size_t>(kLongestQsoWord));
}

TEST(QsoGenerator, SeedsRepeatAndDiffer) {
    // Draws from Over, Words and BandText in a fixed order from one generator, so a repeat must
    // hold across all three. For two seeds to differ, one differing text is enough.
    const auto texts = [](std::uint64_t seed) {
        QsoGenerator generator(seed);
        std::vector<std::u32string> texts;
        for (int i = 0; i < 2 * kOversPerQso; ++i)
            texts.push_back(generator.Over());
        texts.push_back(generator.Words(30));
        texts.push_back(generator.BandText());
        return texts;
    };
    EXPECT_EQ(texts(3), texts(3));
    EXPECT_NE(texts(3), texts(4));
    EXPECT_NE(texts(0), texts(1));
}

// The calls of an over's opening "PARTNER DE OWN".
std::pair<std::string, std::string> Stations(const std::vector<std::string>& words) {
    EXPECT_GE(words.size(), 3u);
    EXPECT_EQ(words[1], "DE");
    return {words[0], words[2]};
}

TEST(QsoGenerator, StationsKeepTheirCallsAndTakeTurns) {
    QsoGenerator generator(8);
    std::set<std::string> calls;
    for (int qso = 0; qso < 100; ++qso) {
        std::string first;
        std::string second;
        for (int i = 0; i < kOversPerQso; ++i) {
            const std::u32string over = generator.Over();
            const std::vector<std::string> words = WordsOf(over);
            const auto [to, de] = Stations(words);
            // The first over settles who is who: its sender is the first station, and the eleven
            // words or so that follow do not matter here. Later overs are held against these two
            // calls.
            if (i == 0) {
                first = de;
                second = to;
                EXPECT_NE(first, second);
                EXPECT_TRUE(calls::IsCallsign(first)) << first;
                EXPECT_TRUE(calls::IsCallsign(second)) << second;
            }
            // Turn about: the station that sent the first over sends every other one.
            const bool firstSends = i % 2 == 0;
            EXPECT_EQ(de, firstSends ? first : second) << Narrow(over);
            EXPECT_EQ(to, firstSends ? second : first) << Narrow(over);
            // The over hands back with both calls again.
            const std::string narrow = Narrow(over);
            // Searching from to.size() passes over the opening, which starts at 0. With a partner
            // KB1ABC the search begins at 6, so only a second "KB1ABC DE ..." further on is found.
            EXPECT_NE(narrow.find(to + " DE " + de, to.size()), std::string::npos) << narrow;
            // The last two overs close, the others hand over.
            if (i < kOversPerQso - 2)
                EXPECT_TRUE(words.back() == "K" || words.back() == "KN") << narrow;
            else
                EXPECT_EQ(words.back(), "SK") << narrow;
        }
        // Only the station that starts each QSO is collected. More than 90 different ones in 100
        // leaves room for a few chance repeats.
        calls.insert(first);
    }
    // Each QSO is between new stations.
    EXPECT_GT(calls.size(), 90u);
}

// The table prefix of a plain call, as its letters before the area digit show it.
std::string PrefixOf(const std::string& call) {
    // Cuts at the last digit, so a prefix that itself starts with a digit stays whole: 9A1AB gives
    // "9A". KB1ABC gives "KB", and if the table lacks that, the first letter "K" is used.
    const std::string area = call.substr(0, call.find_last_of("0123456789"));
    for (const calls::PrefixWeight& entry : calls::PrefixTable())
        if (entry.prefix == area)
            return area;
    return area.substr(0, 1); // a US block call: KB1ABC
}

TEST(QsoGenerator, OversCoverWhatARagchewTells) {
    QsoGenerator generator(15);
    for (int qso = 0; qso < 200; ++qso) {
        const std::vector<std::u32string> overs = generator.Qso();
        // Stops here on a wrong count, because the loops below index overs 0 to 5. They go in
        // pairs, one over from each station: report, name and QTH, then rig, antenna and weather,
        // then 73.
        ASSERT_EQ(overs.size(), static_cast<std::size_t>(kOversPerQso));
        std::vector<std::vector<std::string>> words;
        for (const std::u32string& over : overs)
            words.push_back(WordsOf(over));
        for (int i = 0; i < 2; ++i) {
            const std::vector<std::string>& w = words[i];
            SCOPED_TRACE(Narrow(overs[i]));
            EXPECT_TRUE(Has(w, "RST"));
            EXPECT_TRUE(Has(w, "NAME") || Has(w, "OP"));
            // A report in digits, given twice or more.
            const auto report = std::find_if(w.begin(), w.end(), [](const std::string& word) {
                // Three digits from 1 to 9, such as 599; a zero rules a word out, and so does any
                // letter, which keeps calls from matching.
                return word.size() == 3 && word.find_first_not_of("123456789") == std::string::npos;
            });
            ASSERT_NE(report, w.end());
            EXPECT_GE(std::count(w.begin(), w.end(), *report), 2);
            // The QTH is a town of the sender's country, given twice.
            const auto qth = std::find(w.begin(), w.end(), "QTH");
            ASSERT_NE(qth, w.end());
            // Steps over the filler words between QTH and the town: in "QTH IS NR" the next word
            // is taken. The town has to be a single word for this to work.
            const std::string town = *std::find_if(qth + 1, w.end(), [](const std::string& word) {
                return word != "IS" && word != "HR" && word != "NR";
            });
            // Word 2 is the sender's call, so the town is looked up under the sender's prefix, not
            // the partner's.
            const std::vector<std::string_view> towns = TownsOf(PrefixOf(w[2]));
            EXPECT_NE(std::find(towns.begin(), towns.end(), town), towns.end()) << town;
            EXPECT_GE(std::count(w.begin(), w.end(), town), 2);
        }
        for (int i = 2; i < 4; ++i) {
            SCOPED_TRACE(Narrow(overs[i]));
            for (const char* word : {"RIG", "ANT", "WX"})
                EXPECT_TRUE(Has(words[i], word)) << word;
        }
        for (int i = 4; i < 6; ++i)
            EXPECT_TRUE(Has(words[i], "73")) << Narrow(overs[i]);
    }
}

TEST(QsoGenerator, BandTextsAreCallsAndCqs) {
    QsoGenerator generator(23);
    std::set<std::string> openings;
    bool portable = false;
    for (int i = 0; i < 500; ++i) {
        const std::vector<std::string> words = WordsOf(generator.BandText());
        // Openings other than the four known words are put down as "call", so the set stays small
        // enough to compare whole below.
        openings.insert(words[0] == "CQ" || words[0] == "QRL" || words[0] == "QRZ" ||
                                words[0] == "PSE"
                            ? words[0]
                            : "call");
        for (const std::string& word : words) {
            // A word without a digit cannot be a call and is passed over; one with a digit must be
            // a call.
            if (word.find_first_of("0123456789") == std::string::npos)
                continue;
            EXPECT_TRUE(calls::IsCallsign(word)) << word;
            portable = portable || word.find('/') != std::string::npos;
        }
    }
    // Equality asks for each of the five openings to turn up at least once in the 500 texts.
    EXPECT_EQ(openings, (std::set<std::string>{"CQ", "QRL", "QRZ", "PSE", "call"}));
    EXPECT_TRUE(portable) << "a station on the band now and then signs portable";
}

TEST(QsoText, EveryPrefixHasTowns) {
    for (const calls::PrefixWeight& entry : calls::PrefixTable()) {
        const std::vector<std::string_view> towns = TownsOf(entry.prefix);
        EXPECT_FALSE(towns.empty()) << entry.prefix;
        for (const std::string_view town : towns)
            EXPECT_EQ(town.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string_view::npos)
                << town;
    }
    // An unknown prefix gives an empty list.
    EXPECT_TRUE(TownsOf("QQ").empty());
}

} // namespace
} // namespace kelvo
