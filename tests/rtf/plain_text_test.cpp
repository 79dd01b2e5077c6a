// Plain text files: UTF-8 or Windows-1251, with any of the three line ends.
#include "rich_text_markup.h"
#include "rtf/plain_text.h"
#include "rtf/text_data.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

namespace kelvo::rtf {
namespace {

using test::Dump;
using test::ReadFixture;

struct PlainCase {
    const char* file;
    const char* expected; // markup; nullptr: not text
};

void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.file;
}

class PlainFixture : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainFixture, OpensAsText) {
    const std::string data = ReadFixture(std::string("plain/") + GetParam().file);
    if (!GetParam().expected) {
        EXPECT_FALSE(ReadPlainText(data).has_value());
        try {
            ReadTextData(data);
            FAIL() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Failed to Load Stream");
        }
        return;
    }
    EXPECT_EQ(Dump(ReadTextData(data)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlainFixture,
    testing::Values(PlainCase{"cp1251_crlf.txt", "Привет, мир!\nЁлка, ёж, №5\nCQ CQ"},
                    PlainCase{"cp1251_lf.txt", "Привет, мир!\nЁлка, ёж, №5\nCQ CQ"},
                    PlainCase{"cp1251_cr.txt", "Привет, мир!\nЁлка, ёж, №5\nCQ CQ"},
                    PlainCase{"utf8_lf.txt", "Привет, мир!\nЁлка, ёж, №5\nαβγ 😀"},
                    PlainCase{"utf8_bom_crlf.txt", "Привет, мир!\nЁлка, ёж, №5\nαβγ 😀"},
                    PlainCase{"utf8_cr.txt", "Привет, мир!\nЁлка, ёж, №5\nαβγ 😀"},
                    // Windows editors' "Unicode": UTF-16 after its mark, either byte order.
                    PlainCase{"utf16le_crlf.txt", "Привет, мир!\nЁлка, ёж, №5\nαβγ 😀"},
                    PlainCase{"utf16be_lf.txt", "Привет, мир!\nЁлка, ёж, №5\nαβγ 😀"},
                    // CR CR LF is two line ends; a final line end leaves an empty line.
                    PlainCase{"mixed_ends.txt", "a\nb\nc\nd\n\ne\n"},
                    // 0x98 is the one byte Windows-1251 leaves undefined.
                    PlainCase{"undefined_byte.txt", "A\uFFFDB П"}, PlainCase{"empty.txt", ""},
                    PlainCase{"binary.bin", nullptr}),
    [](const testing::TestParamInfo<PlainCase>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(PlainText, EmptyFileIsOneEmptyParagraph) {
    const auto text = ReadPlainText("");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->paragraphs.size(), 1u);
    EXPECT_TRUE(text->paragraphs[0].empty());
}

TEST(PlainText, BrokenUtf8IsWindows1251) {
    // Overlong and surrogate forms and a cut sequence are no UTF-8.
    EXPECT_EQ(Dump(*ReadPlainText("\xC0\x80")), "АЂ");
    EXPECT_EQ(Dump(*ReadPlainText("\xED\xA0\x80")), "н\u00A0Ђ");
    EXPECT_EQ(Dump(*ReadPlainText("ok \xD0")), "ok Р");
    EXPECT_EQ(Dump(*ReadPlainText("\xEF\xBB\xBF\xFF")), "п»їя");
}

TEST(PlainText, Utf16MustBeWhole) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view data;
        const char* expected; // nullptr: not text
    } cases[] = {
        {"\xFF\xFE"sv, ""},
        {"\xFF\xFE"
         "A\0\r\0\n\0"sv,
         "A\n"},
        {"\xFE\xFF"
         "\xD8\x3D\xDE\x00"sv,
         "😀"}, // a surrogate pair
        {"\xFF\xFE"
         "A\0B"sv,
         nullptr}, // an odd byte count
        {"\xFF\xFE"
         "\x3D\xD8"sv,
         nullptr}, // a high surrogate at the end
        {"\xFF\xFE"
         "\x3D\xD8"
         "A\0"sv,
         nullptr}, // ... before a letter
        {"\xFF\xFE"
         "\x00\xDE"
         "A\0"sv,
         nullptr}, // a lone low surrogate
        {"\xFF\xFE"
         "A\0\0\0"sv,
         nullptr}, // a NUL character
        {"\xFF\xFE\0\0"
         "A\0\0\0"sv,
         nullptr}, // UTF-32 is not taken for text
    };
    for (const auto& c : cases) {
        const auto text = ReadPlainText(c.data);
        ASSERT_EQ(text.has_value(), c.expected != nullptr) << testing::PrintToString(c.data);
        if (text) {
            EXPECT_EQ(Dump(*text), c.expected);
        }
    }
}

TEST(PlainText, RtfLookalikeIsPlainText) {
    EXPECT_EQ(Dump(ReadTextData("x{\\rtf1 a}")), "x{\\rtf1 a}");
    EXPECT_EQ(Dump(ReadTextData("\xEF\xBB\xBF{\\rtf1 a}")), "{\\rtf1 a}");
    EXPECT_EQ(Dump(ReadTextData("  {\\rtf1 a}")), "a");
}

TEST(PlainText, NulMakesRtfLookalikeFail) {
    EXPECT_THROW(ReadTextData(std::string("{\\rtf1 a\0}", 10)), std::runtime_error);
}

} // namespace
} // namespace kelvo::rtf
