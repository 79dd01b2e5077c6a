// Reading RTF as word processors write it, and surviving RTF no one should write.
#include "rich_text_markup.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvo::rtf {
namespace {

using test::Dump;
using test::Markup;
using test::ReadFixture;

// expected is compared both as a string and as a parsed model, so it must be written just as Dump
// would write it, with the flags in the order b, i, u, s.
struct FixtureCase {
    const char* file;
    const char* expected; // markup
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then name the file.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.file;
}

class RtfFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(RtfFixture, ReadsTextAndFormatting) {
    const auto text = ReadRtf(ReadFixture(std::string("rtf/") + GetParam().file));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(Dump(*text), GetParam().expected);
    // Dump joins neighbouring runs without flags, so runs "a" and "b" look like one run "ab";
    // comparing the models also sees where runs are split.
    EXPECT_EQ(*text, Markup(GetParam().expected));
}

// Sizes are in half-points, so s22 is 11 pt and s21 is 10.5 pt; text without a size flag has
// halfPoints 0. In the table fixture each cell ends in a tab and each row in a paragraph end.
INSTANTIATE_TEST_SUITE_P(
    Files, RtfFixture,
    testing::Values(
        FixtureCase{"wordpad_latin.rtf", "[s22|Café ][b s22|bold][s22| and ][i s22|italic]"
                                         "[s22| and ][u s22|under][s22|.]\n[s22|Second line]"},
        FixtureCase{"wordpad_russian.rtf", "[s22|Привет, мир! Ёлка ёж № 5]"},
        // \fcharset204 makes \'hh Cyrillic although the document says \ansicpg1252.
        FixtureCase{"font_charset.rtf", "[s22|Café Мир é]"},
        FixtureCase{"libreoffice_unicode.rtf", "[s24|Привет, αβγ ä € 😀]\n[b s24|Bold][s24| plain]"},
        FixtureCase{"unicode_skip.rtf", "АБВ\nГД\nЕЖЗ"},
        FixtureCase{"destinations.rtf", "Before after image.\nSee [u|link] end.\nFootnote."},
        FixtureCase{"nested_groups.rtf",
                    "[s20|plain ][b s20|bold ][b i s20|bold italic ][b i u s20|all three]"
                    "[b i s20| bold italic][b s20| bold][s20| plain]\n"
                    "[s32|big ][s16|small][s32| big][s20| normal]"},
        FixtureCase{"toggles.rtf", "[b i u s28|all][i u s28|-b][u s28|-i][s28|-u] plain\n"
                                   "[b|bold]\n[b|still bold]\n"
                                   "[u|double] none [u|words] off [b|on] off"},
        FixtureCase{"line_tab.rtf", "Name:\tИван\u2028Age:\t30\nTab\t\tend"},
        FixtureCase{"cp1252_default.rtf", "naïve café € “quoted”"},
        FixtureCase{"minimal.rtf", "Hello, é!"}, FixtureCase{"cp932.rtf", "[s21|あい ABC 日本]"},
        FixtureCase{"word97_upr.rtf", "Start Да end"},
        FixtureCase{"special_chars.rtf",
                    "“Quote” ‘x’ a—b–c • non\u00A0breaking soft\u00ADhyphen "
                    "non\u2011breaking {braces} back\\slash\nvisible\nPage\nSection\nEnd"},
        FixtureCase{"table.rtf", "A1\tB1\t\nA2\tB2\t\nAfter"}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
        std::string name = info.param.file;
        // Test names may hold only letters, digits and underscores, so the extension goes with its
        // dot: "table.rtf" becomes "table". The file names must therefore differ before the dot.
        name = name.substr(0, name.find('.'));
        return name;
    });

TEST(RtfReader, KnowsRtfByItsStart) {
    EXPECT_TRUE(IsRtf("{\\rtf1}"));
    EXPECT_TRUE(IsRtf(" \r\n\t{\\rtf1 text}"));
    EXPECT_FALSE(IsRtf(""));
    // One letter short: the bare "{\rtf" is already enough, as the OnlyTheStart case below shows.
    EXPECT_FALSE(IsRtf("{\\rt"));
    EXPECT_FALSE(IsRtf("x{\\rtf1}"));
    EXPECT_FALSE(IsRtf("{\\RTF1}"));
    EXPECT_FALSE(IsRtf("\xEF\xBB\xBF{\\rtf1}"));
    EXPECT_FALSE(ReadRtf("plain text").has_value());
}

struct InlineCase {
    const char* name;
    std::string_view rtf;
    const char* expected; // markup
};

void PrintTo(const InlineCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfInline : public testing::TestWithParam<InlineCase> {};

TEST_P(RtfInline, Reads) {
    const auto text = ReadRtf(GetParam().rtf);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(Dump(*text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfInline,
    testing::Values(
        InlineCase{"EmptyDocument", "{\\rtf1}", ""}, InlineCase{"OnlyParMark", "{\\rtf1\\par}", ""},
        InlineCase{"EmptyLastParagraphKept", "{\\rtf1 a\\par\\par}", "a\n"},
        InlineCase{"NoFinalPar", "{\\rtf1 a\\par b}", "a\nb"},
        InlineCase{"BackslashNewlineIsPar", "{\\rtf1 a\\\nb}", "a\nb"},
        InlineCase{"RawLineBreaksIgnored", "{\\rtf1 a\r\nb\nc}", "abc"},
        InlineCase{"RawTabIsTab", "{\\rtf1 a\tb}", "a\tb"},
        InlineCase{"UnicodeAboveBmpByPair", "{\\rtf1\\uc1 \\u-10179?\\u-8704?}", "😀"},
        InlineCase{"UnicodePositiveAbove32767", "{\\rtf1\\uc1 \\u55357?\\u56832?}", "😀"},
        InlineCase{"LoneHighSurrogate", "{\\rtf1\\uc1 \\u-10179?x}", "\uFFFDx"},
        InlineCase{"LoneLowSurrogate", "{\\rtf1\\uc1 \\u-8704?x}", "\uFFFDx"},
        InlineCase{"FallbackEndsAtGroup", "{\\rtf1\\uc3 {\\u1046 ?}xyz}", "Жxyz"},
        InlineCase{"UcScopedToGroup", "{\\rtf1{\\uc0 \\u1046}\\u1047?}", "ЖЗ"},
        InlineCase{"HexZeroDropped", "{\\rtf1 a\\'00b}", "ab"},
        InlineCase{"UnknownCodePageIsDefault", "{\\rtf1\\ansi\\ansicpg99999 caf\\'e9}", "café"},
        InlineCase{"MacRoman", "{\\rtf1\\mac caf\\'8e}", "café"},
        InlineCase{"CodePageOfFontWithCpg",
                   "{\\rtf1\\ansi{\\fonttbl{\\f0 A;}{\\f1\\cpg1251 B;}}\\f1\\'c4\\f0\\'c4}", "ДÄ"},
        InlineCase{"FontTableWithoutInnerGroups",
                   "{\\rtf1\\ansi{\\fonttbl\\f0\\fnil A;\\f1\\fcharset204 B;}\\f1\\'c4}", "Д"},
        // A font's alternative name (\falt without \*) is no font of its own.
        InlineCase{"FontTableSkipsAlternativeName",
                   "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 A{\\falt \\fcharset0 B};}}"
                   "\\f0\\'c4}",
                   "Д"},
        InlineCase{"PlainBackToDefaultFont",
                   "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 B;}}"
                   "\\f0\\'c4\\plain\\'c4}",
                   "ÄД"},
        InlineCase{"DoubleByteTrailByteEscaped", "{\\rtf1\\ansicpg932 \\'83\\'5c\\'95\\\\}",
                   "ソ表"},
        InlineCase{"BinaryOutsideSkippedGroup", "{\\rtf1 a\\bin3 x}yb}", "ab"},
        InlineCase{"FontSizeZeroIsEditorSize", "{\\rtf1\\fs0 a}", "a"},
        InlineCase{"TextAfterDocumentIgnored", "{\\rtf1 a}b{c}", "a"}),
    [](const testing::TestParamInfo<InlineCase>& info) { return std::string(info.param.name); });

// Input that no word processor writes: the reader must end, within bounds, with a clean
// model (or refuse it as not RTF), and never crash. UBSan and ASan runs check the rest.
struct BadCase {
    const char* name;
    // Owns its text, because several cases are put together at run time and a view would outlive
    // the temporary string.
    std::string rtf;
    const char* expected; // markup, or nullptr when only "no crash" matters
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(RtfBadInput, EndsCleanly) {
    const auto text = ReadRtf(GetParam().rtf);
    // Each case starts like RTF and holds no NUL, so the reader has to give a text however broken
    // the rest is.
    ASSERT_TRUE(text.has_value());
    ASSERT_FALSE(text->paragraphs.empty());
    // These checks run for every case, also where expected is nullptr and the text itself is left
    // open.
    for (const auto& paragraph : text->paragraphs) {
        for (const auto& run : paragraph.runs) {
            EXPECT_FALSE(run.text.empty());
            EXPECT_GE(run.format.halfPoints, 0);
            EXPECT_LE(run.format.halfPoints, kMaxHalfPoints);
            for (const char32_t c : run.text) {
                EXPECT_NE(c, U'\0');
                EXPECT_LE(c, char32_t(0x10FFFF));
                EXPECT_FALSE(c >= 0xD800 && c < 0xE000) << "surrogate in text";
            }
        }
    }
    if (GetParam().expected) {
        EXPECT_EQ(Dump(*text), GetParam().expected);
    }
}

// Nested(2, "x") gives "{\rtf1 {{x}}}": depth counts the groups inside the document's own, and all
// of them are closed.
std::string Nested(int depth, const std::string& inner) {
    return "{\\rtf1 " + std::string(std::size_t(depth), '{') + inner +
           std::string(std::size_t(depth), '}') + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfBadInput,
    testing::Values(
        BadCase{"ExtraClosingBraces", "{\\rtf1 a}}}} b", "a"},
        BadCase{"ClosingBraceEndsDocumentEarly", "{\\rtf1 a{\\b b}} c}", "a[b|b]"},
        BadCase{"MissingClosingBraces", "{\\rtf1 a{\\b b{\\i c", "a[b|b][b i|c]"},
        BadCase{"OnlyTheStart", "{\\rtf", ""},
        BadCase{"HugeParameter", "{\\rtf1\\fs99999999999999999999 a\\b99999999999999999999 b}",
                "[s3276|a][b s3276|b]"},
        BadCase{"HugeNegativeParameter", "{\\rtf1\\fs-99999999999999999999 a}", "a"},
        BadCase{"HugeUnicodeSkip", "{\\rtf1\\uc99999999999\\u1046 abc\\'41{d}}", "Жd"},
        BadCase{"HugeBinaryLength", "{\\rtf1 a\\bin99999999999 bcd}", "a"},
        BadCase{"NegativeBinaryLength", "{\\rtf1 a\\bin-5 b}", "ab"},
        BadCase{"DeepNesting", Nested(100000, "deep"), "deep"},
        BadCase{"DeepNestingFormatting", Nested(5000, "\\b x") + " tail", "[b|x]"},
        BadCase{"DeepNestingUnclosed", "{\\rtf1 " + std::string(100000, '{') + "x", "x"},
        BadCase{"TruncatedHexAtEnd", "{\\rtf1 a\\'4", "a"},
        BadCase{"TruncatedHexBeforeBrace", "{\\rtf1 a\\'4}b", "a"},
        BadCase{"HexWithoutDigits", "{\\rtf1 a\\'xyz}", "axyz"},
        BadCase{"BackslashAtEnd", "{\\rtf1 a\\", "a"},
        BadCase{"UnicodeOutOfRange", "{\\rtf1\\uc0 \\u99999999\\u-99999\\u1114112\\u-65537 .}",
                "\uFFFD\uFFFD\uFFFD\uFFFD."},
        BadCase{"UnicodeZero", "{\\rtf1\\uc0 \\u0 a}", "a"},
        BadCase{"UnicodeWithoutNumber", "{\\rtf1 \\u a}", "a"},
        BadCase{"LongControlWord", "{\\rtf1 \\" + std::string(100000, 'a') + " b}", "b"},
        BadCase{"ManyFontsAndCodePages",
                [] {
                    // The table runs from "{\f0\cpg0 F;}" to "{\f2999\cpg2999 F;}", so most fonts
                    // name a code page that does not exist, and a few a real one such as 1251.
                    std::string rtf = "{\\rtf1{\\fonttbl";
                    for (int i = 0; i < 3000; ++i)
                        rtf += "{\\f" + std::to_string(i) + "\\cpg" + std::to_string(i) + " F;}";
                    rtf += "}";
                    // Each font is then chosen and given one byte to decode, so its code page
                    // comes into use. The space ends the control word.
                    for (int i = 0; i < 3000; ++i)
                        rtf += "\\f" + std::to_string(i) + " \\'41";
                    return rtf + "}";
                }(),
                nullptr},
        BadCase{"StarWithoutWord", "{\\rtf1 a{\\* b}c}", "ac"},
        BadCase{"IgnorableUdOutsideUpr", "{\\rtf1 a{\\*\\ud b}c}", "ac"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The lengths are passed because a string made from the literal alone would end at the NUL;
// whoever edits a literal must count its bytes again.
TEST(RtfReader, NulOutsideBinaryDataIsNotRtf) {
    EXPECT_FALSE(ReadRtf(std::string("{\\rtf1 a\0b}", 11)).has_value());
    EXPECT_FALSE(ReadRtf(std::string("{\\rtf1 a\\\0b}", 12)).has_value());
    // Inside \bin any byte is data, and after the document nothing counts.
    const auto binary = ReadRtf(std::string("{\\rtf1 a\\bin2 \0\0b}\0", 19));
    // \bin2 takes the two NULs after its space, so b is text again; the 19 bytes include the NUL
    // after the closing brace.
    ASSERT_TRUE(binary.has_value());
    EXPECT_EQ(Dump(*binary), "ab");
}

TEST(RtfReader, RandomBytesAfterHeaderEndCleanly) {
    // The fixed seed repeats the same inputs on every run, but distributions may differ between
    // standard libraries, so a failing round need not fail elsewhere.
    std::mt19937 random(20240301);
    std::uniform_int_distribution<int> byte(1, 255); // NUL makes it "not RTF" at once
    std::uniform_int_distribution<int> token(0, 9);
    for (int round = 0; round < 300; ++round) {
        std::string rtf = "{\\rtf1";
        // From 1 token in round 0 to 5981 in round 299, so both very short and long documents
        // occur.
        const int length = 1 + round * 20;
        for (int i = 0; i < length; ++i) {
            // Mostly bytes, with RTF's special characters often enough to matter.
            switch (token(random)) {
            // Each of the four special tokens comes up about 1 time in 10, a random byte 6 times
            // in 10. A '}' that closes the outermost group ends the document early, and what
            // follows is ignored.
            case 0:
                rtf += '{';
                break;
            case 1:
                rtf += '}';
                break;
            case 2:
                rtf += '\\';
                break;
            case 3:
                rtf += "\\'";
                break;
            default:
                rtf += char(byte(random));
                break;
            }
        }
        const auto text = ReadRtf(rtf);
        ASSERT_TRUE(text.has_value()) << "round " << round;
        for (const auto& paragraph : text->paragraphs)
            for (const auto& run : paragraph.runs)
                for (const char32_t c : run.text)
                    ASSERT_FALSE(c == 0 || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF);
        // Whatever could be read is saved and read back unchanged.
        ASSERT_EQ(ReadRtf(WriteRtf(*text)), text) << "round " << round;
    }
}

} // namespace
} // namespace kelvo::rtf
