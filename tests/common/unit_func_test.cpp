// Text helpers of UnitFunc.
#include "UnitFunc.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// Start counts from 1 and a count past the end is cut off, so 5 characters from position 2 of
// "abc" give "bc". A start beyond the text, or a count of zero or less, gives an empty text.
TEST(UnitFuncTest, MidTextCutsAtBothEnds) {
    const struct {
        std::u32string text;
        long long start, count;
        std::u32string expected;
    } cases[] = {
        {U"abc", 1, 1, U"a"}, {U"abc", 3, 1, U"c"}, {U"abc", 2, 5, U"bc"},
        {U"abc", 4, 1, U""},  {U"abc", 1, 0, U""},  {U"abc", 1, -3, U""},
        {U"", 1, 1, U""},     {U"аб№", 3, 1, U"№"}, {U"abc", 1, 3, U"abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidText(c.text, c.start, c.count), c.expected)
            << "start " << c.start << " count " << c.count;
}

// A count larger than the text returns the whole text, so asking for 9 characters of "ab" gives
// "ab".
TEST(UnitFuncTest, FirstAndLastText) {
    EXPECT_EQ(FirstText(U"ab#", 0), U"");
    EXPECT_EQ(FirstText(U"ab#", 2), U"ab");
    EXPECT_EQ(FirstText(U"ab", 9), U"ab");
    EXPECT_EQ(LastText(U"ab#", 1), U"#");
    EXPECT_EQ(LastText(U"", 1), U"");
    EXPECT_EQ(LastText(U"ab", 9), U"ab");
}

} // namespace
} // namespace kelvo
