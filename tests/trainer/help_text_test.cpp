// The help text: its fixed lines, its paragraphs and the table of signs against the code book.
#include "code/code_book.h"
#include "help/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {
namespace {

std::string_view Item(std::size_t number) {
    return HelpItems()[number - 1];
}

std::string Blanks(std::size_t count) {
    return std::string(count, ' ');
}

// The items are UTF-8; positions and lengths are counted in characters, as the list shows
// them.
std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : lead >> 5 == 0x6  ? 2
                                   : lead >> 4 == 0xE  ? 3
                                   : lead >> 3 == 0x1E ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size()) {
            ADD_FAILURE() << "not UTF-8: " << text;
            return out;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ADD_FAILURE() << "not UTF-8: " << text;
                return out;
            }
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

bool IsCyrillic(char32_t c) {
    return (c >= U'А' && c <= U'я') || c == U'Ё' || c == U'ё';
}

bool IsLatin(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

char32_t Lower(char32_t c) {
    if (c >= U'А' && c <= U'Я')
        return c + (U'а' - U'А');
    if (c == U'Ё')
        return U'ё';
    return c;
}

TEST(HelpText, HasOneHundredTwentyTwoItems) {
    EXPECT_EQ(HelpItems().size(), kHelpItemCount);
    EXPECT_EQ(kHelpItemCount, 122u);
}

TEST(HelpText, KeepsTheFixedLinesExactly) {
    struct Case {
        std::size_t number;
        std::string text;
    };
    const std::vector<Case> cases{
        {25, "     Данная программа не только знакомит с азбукой Морзе, но главное можно "},
        {26, "использовать для тренинга приема на слух (клавиши Num, Lat, Rus) и записывать "
             "нужные "},
        {27, "тексты для храненения и последующего воспроизведения (клавиша Start), как на "},
        {28, "системный динамик компьютера, так и  на внешние динамики (саунд бластер)."},
        {29, ""},
        {30, "     код Морзе: ти-точка, таа-тире, длительность тире равно длительности трёх "
             "точек"},
        {31, ""},
        {32, Blanks(16) + "Словесное обозначение знака Морзе" + Blanks(11) +
                 "Слоговое обозначение знака Морзе"},
        {33, ""},
        {122, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Item(c.number), c.text) << "item " << c.number;
}

// Items 1-24 are our own text to fixed topics: four paragraphs (two on the history, one on
// keys and programs, one on where to start), in lines like the rest of the text.
TEST(HelpText, IntroductionIsParagraphsOfEvenLines) {
    std::vector<std::size_t> openers;
    for (std::size_t n = 1; n <= 24; ++n) {
        const std::string_view line = Item(n);
        ASSERT_FALSE(line.empty()) << "item " << n;
        if (line.starts_with(' ')) {
            EXPECT_TRUE(line.starts_with(Blanks(5)) && line[5] != ' ')
                << "a paragraph opens with five blanks, item " << n;
            openers.push_back(n);
        }
    }
    ASSERT_EQ(openers.size(), 4u);
    EXPECT_EQ(openers[0], 1u);
    EXPECT_LE(openers[1], 16u) << "the history takes two paragraphs in items 1-16";
    EXPECT_EQ(openers[2], 17u);
    EXPECT_EQ(openers[3], 23u);

    for (std::size_t n = 1; n <= 24; ++n) {
        const bool lastOfParagraph =
            n == 24 || std::find(openers.begin(), openers.end(), n + 1) != openers.end();
        std::u32string line = Decode(Item(n));
        // A line cut inside a paragraph keeps one blank at the cut, as items 25-27 do.
        EXPECT_EQ(line.ends_with(U' '), !lastOfParagraph) << "item " << n;
        while (!line.empty() && line.back() == U' ')
            line.pop_back();
        EXPECT_LE(line.size(), 80u) << "item " << n;
        if (!lastOfParagraph) {
            EXPECT_GE(line.size(), 65u) << "item " << n;
        }
    }
}

// The whole program's text is Windows-1251; a character outside it, or a Latin letter
// slipped into a Russian word, would show wrongly or read oddly.
TEST(HelpText, UsesOnlyWindowsCyrillicCharactersAndNoMixedWords) {
    const std::set<char32_t> extra{U'«', U'»', U'№'};
    for (std::size_t n = 1; n <= kHelpItemCount; ++n) {
        const std::u32string line = Decode(Item(n));
        bool latin = false;
        bool cyrillic = false;
        for (std::size_t i = 0; i <= line.size(); ++i) {
            const char32_t c = i < line.size() ? line[i] : U' ';
            EXPECT_TRUE((c >= 0x20 && c < 0x7F) || IsCyrillic(c) || extra.contains(c))
                << "item " << n << " character U+" << std::hex << static_cast<unsigned>(c);
            if (IsLatin(c) || IsCyrillic(c)) {
                latin = latin || IsLatin(c);
                cyrillic = cyrillic || IsCyrillic(c);
                continue;
            }
            EXPECT_FALSE(latin && cyrillic) << "a word mixes scripts in item " << n;
            latin = cyrillic = false;
        }
    }
}

// One row of the table as stored: the key line and the line of four columns.
struct TableRow {
    std::string_view key;
    std::string_view line;

    std::size_t keyNumber;
};

constexpr std::size_t kFirstRowItem = 34;
constexpr std::size_t kRowCount = 44;

TableRow Row(std::size_t index) {
    const std::size_t number = kFirstRowItem + 2 * index;
    return {Item(number), Item(number + 1), number};
}

// The second item of a row cut into its columns, with the 1-based character position of
// each column.
struct Columns {
    std::string latin;
    std::size_t leadingBlanks = 0;
    std::string phrase, syllables, sign;
    std::size_t phraseAt = 0, syllablesAt = 0, signAt = 0;
};

// Columns are set apart by runs of two or more blanks; inside the phrase words are set apart
// by one.
std::optional<Columns> Split(std::string_view line) {
    struct Field {
        std::string text;
        std::size_t at;
    };
    std::vector<Field> fields;
    std::size_t leading = 0;
    while (leading < line.size() && line[leading] == ' ')
        ++leading;
    std::size_t i = leading;
    while (i < line.size()) {
        std::size_t end = i;
        while (end < line.size() &&
               !(line[end] == ' ' && (end + 1 == line.size() || line[end + 1] == ' ')))
            ++end;
        const std::string text(line.substr(i, end - i));
        fields.push_back({text, Decode(line.substr(0, i)).size() + 1});
        i = end;
        while (i < line.size() && line[i] == ' ')
            ++i;
    }
    Columns c;
    c.leadingBlanks = leading;
    if (leading == 0) {
        if (fields.size() != 4)
            return std::nullopt;
        c.latin = fields[0].text;
        fields.erase(fields.begin());
    }
    if (fields.size() != 3)
        return std::nullopt;
    c.phrase = fields[0].text;
    c.phraseAt = fields[0].at;
    c.syllables = fields[1].text;
    c.syllablesAt = fields[1].at;
    c.sign = fields[2].text;
    c.signAt = fields[2].at;
    return c;
}

std::vector<std::string> SplitSyllables(const std::string& syllables) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t dash; (dash = syllables.find('-', start)) != std::string::npos;
         start = dash + 1)
        out.push_back(syllables.substr(start, dash - start));
    out.push_back(syllables.substr(start));
    return out;
}

constexpr std::array<std::string_view, 7> kDoubledVowels{"аа", "оо", "ее", "ии", "уу", "ыы", "яя"};

std::optional<std::string_view> DoubledVowel(const std::string& syllable) {
    for (std::string_view v : kDoubledVowels)
        if (syllable.find(v) != std::string::npos)
            return v;
    return std::nullopt;
}

std::string Spelled(Sign sign) {
    std::string out;
    for (std::size_t i = 0; i < sign.size(); ++i)
        out += std::string(i ? "-" : "") + (sign.isDash(i) ? "таа" : "ти");
    return out;
}

// What the code book sounds for a row's key: a Cyrillic letter's Russian sign, a digit's
// Latin sign, and for the three marks the sign of the button and layout that type them.
Sign SoundedSign(std::string_view key) {
    if (key == "?")
        return CodeBook::Entry(Key::B7).russianSign;
    if (key == "! ")
        return CodeBook::Entry(Key::B1).russianSign;
    if (key == ".")
        return CodeBook::Entry(Key::Bmmm).latinSign;
    const std::u32string k = Decode(key);
    for (const CodeBookEntry& e : CodeBook::Entries()) {
        if (IsCyrillic(k.at(0)) && e.russian == Lower(k[0]))
            return e.russianSign;
        if (!IsCyrillic(k[0]) && e.latin == k[0])
            return e.latinSign;
    }
    ADD_FAILURE() << "no button for " << key;
    return {};
}

// The Latin letter whose Latin sign is the same, if any.
std::string LatinLetterWithSign(Sign sign) {
    for (const CodeBookEntry& e : CodeBook::Entries())
        if (e.latin >= U'A' && e.latin <= U'Z' && e.latinSign == sign)
            return std::string(1, static_cast<char>(e.latin));
    return {};
}

// The keys in their order, each with the Latin letter that shares its sign. There is no row
// for Ъ or Ё.
struct RowKey {
    std::string_view key;
    std::string_view latin;
};
const std::array<RowKey, kRowCount> kRowKeys{{
    {"А", "A"}, {"Б", "B"}, {"В", "W"}, {"Г", "G"}, {"Д", "D"}, {"Е", "E"}, {"Ж", "V"}, {"З", "Z"},
    {"И", "I"}, {"Й", "J"}, {"К", "K"}, {"Л", "L"}, {"М", "M"}, {"Н", "N"}, {"О", "O"}, {"П", "P"},
    {"Р", "R"}, {"С", "S"}, {"Т", "T"}, {"У", "U"}, {"Ф", "F"}, {"Х", "H"}, {"Ц", "C"}, {"Ч", ""},
    {"Ш", ""},  {"Щ", "Q"}, {"Ь", "X"}, {"Ы", "Y"}, {"Э", ""},  {"Ю", ""},  {"Я", ""},  {"1", ""},
    {"2", ""},  {"3", ""},  {"4", ""},  {"5", ""},  {"6", ""},  {"7", ""},  {"8", ""},  {"9", ""},
    {"0", ""},  {"?", ""},  {"! ", ""}, {".", ""},
}};

TEST(HelpTable, RowsFollowTheKeyOrder) {
    for (std::size_t i = 0; i < kRowCount; ++i)
        EXPECT_EQ(Row(i).key, kRowKeys[i].key) << "item " << Row(i).keyNumber;
}

TEST(HelpTable, KeepsTheSixFixedRowsWithTheirBlankCounts) {
    struct Case {
        std::string_view key;
        std::string line;
    };
    // A row that starts with a letter appends the blanks to it: GCC 12 at -O3 falsely
    // reports -Wrestrict for "A" + std::string.
    const std::vector<Case> cases{
        {"А", std::string("A").append(Blanks(14)) + "Айда" + Blanks(39) + "ай-даа" + Blanks(37) +
                  "ти-таа"},
        {"Ж", std::string("V").append(Blanks(14)) + "Иди ж сюда" + Blanks(28) + "и-диж-сю-даа" +
                  Blanks(25) + "ти-ти-ти-таа"},
        {"Ч", Blanks(16) + "Чаша тонет" + Blanks(28) + "чаа-шаа-тоо-нет" + Blanks(21) +
                  "таа-таа-таа-ти"},
        {"1", Blanks(16) + "И только одна" + Blanks(24) + "и-тооль-коо-оод-наа" + Blanks(14) +
                  "ти-таа-таа-таа-таа"},
        {"! ", Blanks(16) + "Восклицаю тебе" + Blanks(21) + "воо-склии-ца-ю-тее-бее" + Blanks(8) +
                   "таа-таа-ти-ти-таа-таа"},
        {".", Blanks(16) + "Я точка, я точка" + Blanks(21) + "я-точ-ка-я-точ-ка" + Blanks(20) +
                  "ти-ти-ти-ти-ти-ти"},
    };
    for (const Case& c : cases) {
        std::optional<TableRow> found;
        for (std::size_t i = 0; i < kRowCount; ++i)
            if (Row(i).key == c.key)
                found = Row(i);
        ASSERT_TRUE(found) << c.key;
        EXPECT_EQ(found->line, c.line) << "row " << c.key;
    }
}

// Every row, ours or fixed, against the code book and the rules of the memory aids.
TEST(HelpTable, EveryRowMatchesTheCodeBook) {
    for (std::size_t i = 0; i < kRowCount; ++i) {
        const TableRow row = Row(i);
        SCOPED_TRACE(testing::Message() << "row " << row.key << ", item " << row.keyNumber + 1);
        const std::optional<Columns> c = Split(row.line);
        ASSERT_TRUE(c) << "four columns expected: " << row.line;
        const Sign sign = SoundedSign(row.key);
        ASSERT_GT(sign.size(), 0u);

        EXPECT_EQ(c->sign, Spelled(sign));

        EXPECT_EQ(c->latin, LatinLetterWithSign(sign));
        EXPECT_EQ(c->latin, kRowKeys[i].latin);
        if (c->latin.empty()) {
            EXPECT_EQ(c->leadingBlanks, 16u);
        }

        // One syllable per element, the doubled vowel marking exactly the dashes.
        const std::vector<std::string> syllables = SplitSyllables(c->syllables);
        ASSERT_EQ(syllables.size(), sign.size()) << c->syllables;
        std::u32string spoken;
        for (std::size_t k = 0; k < syllables.size(); ++k) {
            const std::optional<std::string_view> doubled = DoubledVowel(syllables[k]);
            EXPECT_EQ(doubled.has_value(), sign.isDash(k)) << "syllable " << syllables[k];
            std::string plain = syllables[k];
            if (doubled)
                plain.erase(plain.find(*doubled), doubled->size() / 2);
            spoken += Decode(plain);
        }

        // The syllables are the phrase itself, cut up: same letters once the doubled
        // vowels are read single.
        std::u32string letters;
        for (char32_t ch : Decode(c->phrase))
            if (IsCyrillic(ch))
                letters.push_back(Lower(ch));
        EXPECT_EQ(spoken, letters) << c->phrase << " / " << c->syllables;

        EXPECT_GE(c->phraseAt, 14u);
        EXPECT_LE(c->phraseAt, 18u);
        EXPECT_GE(c->syllablesAt, 47u);
        EXPECT_LE(c->syllablesAt, 61u);
        EXPECT_GE(c->signAt, 74u);
        EXPECT_LE(c->signAt, 106u);
    }
}

} // namespace
} // namespace kelvo
