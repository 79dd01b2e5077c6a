// Realistic callsigns: their forms, how often each prefix comes up, repeatable seeds, the
// pattern check and the portable forms.
#include "calls/callsign_generator.h"
#include "calls/seeded_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kelvo::calls {
namespace {

// Written from the ITU forms, apart from IsCallsign: prefix, area digit, 1 to 3 letters.
const std::regex kBaseCall("(?:[A-Z]{1,2}|[A-Z][0-9]|[0-9][A-Z])[0-9][A-Z]{1,3}");
const std::regex kPortableCall("(?:(?:[A-Z]{1,2}|[A-Z][0-9]|[0-9][A-Z])[0-9]?/)?"
                               "((?:[A-Z]{1,2}|[A-Z][0-9]|[0-9][A-Z])[0-9][A-Z]{1,3})"
                               "(?:/(?:P|M|QRP))?");

bool IsUsStyle(CallStyle style) {
    return style == CallStyle::UsKW || style == CallStyle::UsN || style == CallStyle::UsA;
}

// The table entry a plain call was drawn from, read from its letters: what stands before
// the area digit is an entry's prefix, or a US block call of a one-letter entry (KB1ABC).
std::optional<std::size_t> EntryOf(const std::string& call) {
    const std::size_t digit = call.find_last_of("0123456789");
    const std::string area = call.substr(0, digit);
    const std::span<const PrefixWeight> table = PrefixTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].prefix == area)
            return i;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (area.size() == 2 && table[i].prefix == area.substr(0, 1) && IsUsStyle(table[i].style))
            return i;
    return std::nullopt;
}

TEST(PrefixTable, EntriesAreDistinctItuPrefixes) {
    const std::regex prefixForm("[A-Z]{1,2}|[A-Z][0-9]|[0-9][A-Z]");
    const std::span<const PrefixWeight> table = PrefixTable();
    EXPECT_GE(table.size(), 60u);
    EXPECT_LE(table.size(), 120u);
    std::set<std::string_view> seen;
    for (const PrefixWeight& entry : table) {
        SCOPED_TRACE(std::string(entry.prefix));
        EXPECT_TRUE(std::regex_match(std::string(entry.prefix), prefixForm));
        EXPECT_TRUE(seen.insert(entry.prefix).second) << "twice in the table";
        EXPECT_GT(entry.weight, 0);
        // A country goes by the prefix of one of its entries.
        EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const PrefixWeight& e) {
            return e.prefix == entry.country && e.country == entry.country;
        })) << entry.country;
        EXPECT_FALSE(entry.digits.empty());
        EXPECT_EQ(entry.digits.find_first_not_of("0123456789"), std::string_view::npos);
        EXPECT_EQ(entry.prefix.size() == 1,
                  entry.style == CallStyle::Letter || IsUsStyle(entry.style));
    }
    // No US block call may spell another entry's prefix, or calls could not be told apart.
    for (const PrefixWeight& entry : table) {
        if (entry.prefix.size() != 2)
            continue;
        const auto first = std::find_if(table.begin(), table.end(), [&](const PrefixWeight& e) {
            return e.prefix == entry.prefix.substr(0, 1);
        });
        if (first == table.end() || !IsUsStyle(first->style))
            continue;
        const std::string_view letters =
            first->style == CallStyle::UsA ? kUsASecondLetters : kUsSecondLetters;
        EXPECT_EQ(letters.find(entry.prefix[1]), std::string_view::npos) << entry.prefix;
    }
    // The ones asked for by name are there.
    for (const std::string_view prefix :
         {"K",  "W",  "N",  "A",  "VE", "DL", "G",  "M",  "F",  "I",  "EA", "SP", "OK",
          "OM", "HA", "UA", "RA", "R",  "UR", "JA", "VK", "ZL", "PY", "LU", "ZS", "YB",
          "BY", "HL", "9A", "S5", "OH", "SM", "LA", "OZ", "ON", "PA", "OE", "HB", "LY",
          "YL", "ES", "4X", "SV", "CT", "EI", "GM", "GW", "VU", "XE", "KP", "KH", "KL"})
        EXPECT_TRUE(seen.contains(prefix)) << prefix;
}

class Drawn100k : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CallsignGenerator generator(20240601);
        calls_ = new std::vector<std::string>;
        for (int i = 0; i < 100'000; ++i)
            calls_->push_back(generator.Next());
    }
    static void TearDownTestSuite() {
        delete calls_;
        calls_ = nullptr;
    }
    static std::vector<std::string>* calls_;
};
std::vector<std::string>* Drawn100k::calls_ = nullptr;

TEST_F(Drawn100k, AllHaveTheCallsignForm) {
    int wrong = 0;
    for (const std::string& call : *calls_) {
        if (!std::regex_match(call, kBaseCall) && ++wrong <= 10)
            ADD_FAILURE() << call;
        if (!IsCallsign(call) && ++wrong <= 10)
            ADD_FAILURE() << "IsCallsign rejects " << call;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Drawn100k, FormsFollowEachPrefix) {
    const std::span<const PrefixWeight> table = PrefixTable();
    std::map<std::pair<CallStyle, std::string>, int> forms; // style, "2x3"
    for (const std::string& call : *calls_) {
        const std::optional<std::size_t> entry = EntryOf(call);
        ASSERT_TRUE(entry.has_value()) << call << " comes from no prefix of the table";
        const std::size_t digit = call.find_last_of("0123456789");
        // The area digit is one the prefix is heard with (HB9, KH6, KP4 ...).
        ASSERT_NE(table[*entry].digits.find(call[digit]), std::string_view::npos) << call;
        const std::size_t before = digit;
        forms[{table[*entry].style,
               std::to_string(before) + "x" + std::to_string(call.size() - digit - 1)}]++;
    }
    using enum CallStyle;
    // Each style gives its forms and no other; S51ABC counts as 2x3.
    const std::map<CallStyle, std::set<std::string>> expected = {
        {Letter, {"1x2", "1x3"}},
        {Pair, {"2x1", "2x2", "2x3"}},
        {UsKW, {"1x2", "1x3", "2x1", "2x2", "2x3"}},
        {UsN, {"1x2", "1x3", "2x1", "2x2"}},
        {UsA, {"2x1", "2x2"}},
    };
    for (const auto& [style, names] : expected) {
        std::set<std::string> seen;
        for (const auto& [key, count] : forms)
            if (key.first == style)
                seen.insert(key.second);
        EXPECT_EQ(seen, names) << "style " << static_cast<int>(style);
    }
}

TEST_F(Drawn100k, PrefixesComeUpAsOftenAsTheirWeights) {
    const std::span<const PrefixWeight> table = PrefixTable();
    std::vector<int> counts(table.size());
    for (const std::string& call : *calls_) {
        const std::optional<std::size_t> entry = EntryOf(call);
        ASSERT_TRUE(entry.has_value()) << call;
        ++counts[*entry];
    }
    double total = 0;
    for (const PrefixWeight& entry : table)
        total += entry.weight;
    // Only prefixes expected at least 500 times are measured: below that the drawing's
    // own spread (a standard deviation of about 4 % at 500) crowds the 20 % margin.
    int measured = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const double expected = calls_->size() * table[i].weight / total;
        if (expected < 500)
            continue;
        ++measured;
        EXPECT_NEAR(counts[i], expected, 0.2 * expected) << table[i].prefix;
    }
    EXPECT_GE(measured, 30);
    // The rare ones still come up.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_GT(counts[i], 0) << table[i].prefix;
}

TEST(CallsignGenerator, SeedsRepeatAndDiffer) {
    const auto first = [](std::uint64_t seed, CallsignOptions options = {}) {
        CallsignGenerator generator(seed, options);
        std::vector<std::string> calls;
        for (int i = 0; i < 200; ++i)
            calls.push_back(generator.Next());
        return calls;
    };
    EXPECT_EQ(first(1), first(1));
    EXPECT_EQ(first(1, {.portable = true}), first(1, {.portable = true}));
    EXPECT_NE(first(1), first(2));
    EXPECT_NE(first(0), first(1));
    // Pinned, so that a drawing that varies with the platform or the library shows: these
    // change only when the table or the drawing does.
    const std::vector<std::string> calls = first(7);
    const std::vector<std::string> pinned(calls.begin(), calls.begin() + 6);
    EXPECT_EQ(pinned,
              (std::vector<std::string>{"WM6XG", "ZL2AC", "W4SBT", "JA4XAY", "ON3P", "OK1PU"}));
}

TEST(IsCallsign, TellsCallsFromOtherText) {
    // clang-format off
    const struct {
        const char* text;
        bool call;
    } kCases[] = {
        {"K1ABC", true},     {"W1AW", true},      {"N2XY", true},      {"AA1A", true},
        {"KB1ABC", true},    {"DL2XY", true},     {"UA3AAA", true},    {"JA1ZZZ", true},
        {"VK2DEF", true},    {"S51ABC", true},    {"9A1A", true},      {"4X6TT", true},
        {"2E0ABC", true},    {"HB9ABC", true},    {"KH6AB", true},     {"G4ABC", true},
        // Portable forms.
        {"EA8/DL1AB", true}, {"DL/G3XYZ", true},  {"HB9/DL1AB", true}, {"DL1AB/P", true},
        {"DL1AB/M", true},   {"G4ABC/QRP", true}, {"W1AW/4", true},    {"EA8/DL1AB/P", true},
        // Not calls.
        {"", false},         {"K", false},        {"K1", false},       {"1ABC", false},
        {"K1ABCD", false},   {"KABC", false},     {"DLL1AB", false},   {"dl1ab", false},
        {"DL1 AB", false},   {"DL1-AB", false},   {"5NN", false},      {"599", false},
        // K, G, F ... hold a whole letter: no K1 prefix; Q, 0 and 1 start no call.
        {"K12ABC", false},   {"G41ABC", false},   {"Q1ABC", false},    {"0A1ABC", false},
        {"1A0KM", false},
        // Broken portable parts.
        {"DL1AB/", false},   {"/DL1AB", false},   {"DL1AB//P", false}, {"DL1AB/X", false},
        {"DL1AB/PP", false}, {"DL1AB/P/P", false}, {"EA88/DL1AB", false},
        {"P/DL1AB/P/P", false}, {"EA8/DL1AB/QRP/P", false},
    };
    // clang-format on
    for (const auto& c : kCases)
        EXPECT_EQ(IsCallsign(c.text), c.call) << '"' << c.text << '"';
}

TEST(CallsignGenerator, PortableOptionGivesEachForm) {
    CallsignGenerator generator(99, {.portable = true});
    const std::span<const PrefixWeight> table = PrefixTable();
    std::map<std::string, int> forms;
    const int kCalls = 20'000;
    for (int i = 0; i < kCalls; ++i) {
        const Callsign call = generator.Draw();
        std::smatch match;
        ASSERT_TRUE(std::regex_match(call.text, match, kPortableCall)) << call.text;
        ASSERT_TRUE(IsCallsign(call.text)) << call.text;
        const std::string home = match[1];
        // The home call is still drawn from its prefix.
        ASSERT_EQ(EntryOf(home), std::optional<std::size_t>(call.home)) << call.text;
        if (call.text == home)
            forms["plain"]++;
        else if (call.text.ends_with("/QRP"))
            forms["/QRP"]++;
        else if (call.text.ends_with("/P"))
            forms["/P"]++;
        else if (call.text.ends_with("/M"))
            forms["/M"]++;
        else {
            forms["host"]++;
            const std::string host = call.text.substr(0, call.text.find('/'));
            // A visit abroad: the host is a prefix of the table, with or without an area
            // digit, of another country than the home call's.
            std::optional<std::size_t> hostEntry;
            for (std::size_t e = 0; e < table.size(); ++e)
                if (host == table[e].prefix ||
                    (host.size() == table[e].prefix.size() + 1 &&
                     host.starts_with(table[e].prefix) &&
                     table[e].digits.find(host.back()) != std::string_view::npos))
                    hostEntry = e;
            ASSERT_TRUE(hostEntry.has_value()) << call.text;
            EXPECT_NE(table[*hostEntry].country, table[call.home].country) << call.text;
        }
    }
    for (const char* form : {"/P", "/M", "/QRP", "host"})
        EXPECT_GT(forms[form], 50) << form;
    // Plain calls stay the rule.
    EXPECT_GT(forms["plain"], kCalls * 8 / 10);
    EXPECT_LT(forms["plain"], kCalls * 95 / 100);

    // Off by default: no portable forms at all.
    CallsignGenerator plain(99);
    for (int i = 0; i < kCalls; ++i)
        ASSERT_EQ(plain.Next().find('/'), std::string::npos);
}

TEST(SeededDraw, StaysInRangeAndReachesEveryValue) {
    std::mt19937_64 engine(5);
    for (const std::uint64_t n : {1ull, 2ull, 3ull, 7ull, 26ull, 1000ull}) {
        std::vector<int> seen(n);
        for (int i = 0; i < 20'000; ++i) {
            const std::uint64_t value = DrawBelow(engine, n);
            ASSERT_LT(value, n);
            ++seen[value];
        }
        if (n > 26)
            continue;
        for (std::uint64_t v = 0; v < n; ++v)
            EXPECT_NEAR(seen[v], 20'000.0 / n, 0.15 * 20'000.0 / n) << v << " of " << n;
    }
    // Near the top of the range, where a plain modulo would be most uneven.
    const std::uint64_t big = (std::uint64_t{1} << 63) + 1;
    for (int i = 0; i < 1000; ++i)
        ASSERT_LT(DrawBelow(engine, big), big);
    EXPECT_THROW(DrawBelow(engine, 0), std::invalid_argument);
}

TEST(SeededDraw, WeightsOfZeroAreNeverDrawn) {
    std::mt19937_64 engine(11);
    const int weights[] = {0, 3, 0, 1, 0};
    const WeightedDraw draw(weights);
    std::vector<int> seen(5);
    for (int i = 0; i < 8000; ++i)
        ++seen[draw.Draw(engine)];
    EXPECT_EQ(seen[0] + seen[2] + seen[4], 0);
    EXPECT_NEAR(seen[1], 6000, 300);
    EXPECT_NEAR(seen[3], 2000, 300);

    const int none[] = {0, 0};
    EXPECT_THROW(WeightedDraw{none}, std::invalid_argument);
    EXPECT_THROW(WeightedDraw{std::span<const int>{}}, std::invalid_argument);
    const int negative[] = {2, -1};
    EXPECT_THROW(WeightedDraw{negative}, std::invalid_argument);
}

} // namespace
} // namespace kelvo::calls
