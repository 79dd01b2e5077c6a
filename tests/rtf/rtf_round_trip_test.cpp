// What the writer saves, the reader opens again as the same text and formatting.
#include "rich_text_markup.h"
#include "rtf/code_page.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"

#include <gtest/gtest.h>

namespace kelvo::rtf {
namespace {

using test::Dump;
using test::Markup;

// Checks the RTF writer and reader against each other, then the writer's output alone. A table
// case is markup that becomes a RichText, passes through WriteRtf and ReadRtf and must compare
// equal to what it started as. Two matching mistakes would survive such a trip, so the later tests
// look for exact escapes in the output, count its groups and compare the code page's encoder with
// its decoder.
struct RoundTripCase {
    const char* name;
    const char* markup;
};

// GoogleTest finds this by argument-dependent lookup when it reports a parameter. Without it the
// struct would be printed as raw bytes, which are pointers and do not tell one case from another.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTrip, GivesTheSameText) {
    const RichText original = Markup(GetParam().markup);
    const std::string rtf = WriteRtf(original);
    const auto read = ReadRtf(rtf);
    ASSERT_TRUE(read.has_value()) << rtf;
    EXPECT_EQ(*read, original) << rtf;
}

// The lambda makes the name field the test's suffix, so names must be unique in this list and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfRoundTrip,
    testing::Values(
        RoundTripCase{"EmptyEditor", ""}, RoundTripCase{"Latin", "CQ CQ DE RA3AAA, QSL? 73!"},
        RoundTripCase{"Russian", "Съешь же ещё этих мягких французских булок. Ёлка, ёж, №5"},
        RoundTripCase{"RtfSpecialCharacters", "a\\b {c} \\par {\\rtf1} \\'e0 \\u1234?"},
        RoundTripCase{"MixedFormatting", "plain [b|bold] [i|italic] [u|under] [b i u|all] "
                                         "[s28|big] [b s16|small bold] [s24|twelve]"},
        RoundTripCase{"SizeBackToEditorSize", "[s40|big] normal [b s10|tiny]plain"},
        RoundTripCase{"FormatAcrossParagraphs", "[b|one]\n[b|two]\nthree\n[i|four]"},
        RoundTripCase{"SeveralParagraphs", "first\nsecond\n\nfourth after an empty one"},
        RoundTripCase{"EmptyParagraphsAtEnds", "\n\nmiddle\n\n"},
        RoundTripCase{"OnlyEmptyParagraphs", "\n\n"},
        RoundTripCase{"TabsAndLineBreaks", "a\tb\u2028c\t\u2028"},
        RoundTripCase{"Windows1251Punctuation", "€ ‚ „ … † ‡ ‰ ‹ › ‘ ’ “ ” • – — ™ « » ° ±"},
        // None of these are in Windows-1251.
        RoundTripCase{"OutsideWindows1251", "ä ö ü ß é ñ ø ł"},
        RoundTripCase{"Greek", "Αλφάβητο αβγδε"},
        RoundTripCase{"CjkAndRightToLeft", "日本語 中文 한국어 עברית العربية"},
        RoundTripCase{"SurrogatePairs", "😀 🇷🇺 𝄞 [b|🎉]"},
        RoundTripCase{"BmpAbove32767", "\uE000 \uFB01 \uFFFD \uFFFC"},
        RoundTripCase{"ControlCharacters", "a\x01\x1F\x7F b"},
        RoundTripCase{"NoBreakSpaceAndSoftHyphen", "a\u00A0b\u00ADc\u2011d"}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(RtfWriter, WritesAnRtfDocumentInWindows1251) {
    const std::string rtf = WriteRtf(Markup("Ёж [b|ä]\n😀"));
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("\\'a8\\'e6"), std::string::npos) << rtf; // Ёж
    EXPECT_NE(rtf.find("\\b \\u228?"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\u-10179?\\u-8704?"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.back(), '\n');
    // Nothing but 7-bit characters, and balanced groups.
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        ASSERT_LT(static_cast<unsigned char>(rtf[i]), 0x80);
        // Steps over the character after a backslash: in \{ or \} the brace is text and must not
        // count as a group.
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}') {
            // The old depth is compared before it drops, so a closing brace with no open group
            // fails here and not only in the final count.
            ASSERT_GT(depth--, 0);
        }
    }
    EXPECT_EQ(depth, 0);
}

TEST(RtfWriter, EmptyEditorIsAValidDocumentWithoutText) {
    const std::string rtf = WriteRtf(RichText{});
    EXPECT_TRUE(IsRtf(rtf));
    const auto read = ReadRtf(rtf);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(Dump(*read), "");
    EXPECT_EQ(read->paragraphs.size(), 1u);
}

TEST(RtfWriter, EveryWindows1251CharacterIsOneByte) {
    // Each defined byte of the code page comes back as \'hh (or as itself when 7-bit).
    const CodePage& page = Cp1251();
    for (int b = 0x80; b < 0x100; ++b) {
        std::u32string decoded;
        auto own = CodePage::Open(1251);
        own->Decode(std::string(1, char(b)), decoded);
        ASSERT_EQ(decoded.size(), 1u);
        if (decoded[0] == kReplacementChar)
            continue; // 0x98 is not defined
        ASSERT_EQ(page.Encode(decoded[0]), static_cast<unsigned char>(b)) << b;
    }
    EXPECT_FALSE(page.Encode(U'ä').has_value());
    EXPECT_EQ(page.Encode(U'№'), 0xB9);
}

} // namespace
} // namespace kelvo::rtf
