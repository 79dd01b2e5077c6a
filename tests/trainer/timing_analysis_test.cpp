// The timing of a learner's keying: figures in their own dots, the ideal keying, the advice.
#include "sending/timing_analysis.h"

#include "sending/morse_decoder.h"
#include "sending_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace kelvo;

namespace {

// KeyTime counts microseconds, so this is a dot of 60 ms, which is 20 words a minute by the PARIS
// rule (1200 / 60). It divides evenly by ten, so lengths such as 39 * kDot / 10 = 234'000 stay
// exact.
constexpr KeyTime kDot{60'000};

// Marks and gaps both count, so the sum runs from the first key down to the end of the last
// element.
KeyTime Total(const std::vector<KeyedElement>& elements) {
    KeyTime total{0};
    for (const KeyedElement& e : elements)
        total += e.length;
    return total;
}

// The text keyed at kDot with each kind of element as many dots long as `dots` says
// (the ideal for kinds it leaves out), each straying by `stray` at random.
std::vector<KeyedElement> Keyed(std::u32string_view text, std::map<ElementKind, double> dots,
                                double stray = 0) {
    auto elements = test::KeyText(text, Layout::Lat, test::Sender{kDot, stray, 7});
    // Each length is scaled rather than replaced, which keeps the stray already in it: a dash of
    // 180'000 us with 2.7 asked for becomes 180'000 * 2.7 / 3 = 162'000 us. The count check
    // matters because dots[] would insert 0 for a kind left out and shrink it to nothing.
    for (KeyedElement& e : elements)
        if (dots.count(e.kind))
            e.length = KeyTime{std::llround(static_cast<double>(e.length.count()) * dots[e.kind] /
                                            IdealDots(e.kind))};
    return elements;
}

// What the window does on "Check": the decoder hears the keying, the target gives the
// gaps their meaning, and the figures and advice follow.
TimingFigures Heard(const std::vector<KeyedElement>& keyed, std::u32string_view target) {
    MorseDecoder decoder(Layout::Lat);
    // Only the edges and their times go to the decoder, not the kinds, so it has to judge each
    // mark and gap by its length and can be misled just as by a real sender.
    for (const KeyEdge& edge : KeyingOf(keyed))
        edge.down ? decoder.KeyDown(edge.at) : decoder.KeyUp(edge.at);
    decoder.Finish();
    // The kinds are corrected by the target before anything is averaged; otherwise a character gap
    // of 1.6 dots would count among the element gaps and spoil both means. The decoder's own dot
    // goes along as the unit to use when the keying has no dots.
    return AnalyseTiming(MeantAs(decoder.Elements(), target, Layout::Lat), decoder.Dot());
}

// Eight words give seven word gaps, and every kind of element occurs, which the count checks on
// the figures rely on.
constexpr std::u32string_view kText = U"PARIS CQ DE TEST 73 KELVO QUICK FOX";

} // namespace

TEST(TimingAnalysis, TheIdealKeyingOfAText) {
    EXPECT_EQ(Total(IdealElements(U"PARIS", Layout::Lat, kDot)), 43 * kDot); // 50 less its word gap
    // Blanks at either end add nothing, and the run of blanks and line break between the words
    // makes a single word gap: 43 + 7 + 43 = 93 dots.
    EXPECT_EQ(Total(IdealElements(U" PARIS \n PARIS ", Layout::Lat, kDot)), 93 * kDot);
    // The skipped letter leaves no character gap behind; the space after it still makes the word
    // gap between E and T.
    EXPECT_EQ(IdealElements(U"EЖ T", Layout::Lat, kDot),
              (std::vector<KeyedElement>{{ElementKind::Dot, kDot},
                                         {ElementKind::WordGap, 7 * kDot},
                                         {ElementKind::Dash, 3 * kDot}}))
        << "Ж is not in the Latin layout";
    // The second argument shifts every edge. After the dot of E come three dots of character gap,
    // so T goes down at 4 dots and up at 7, each plus the 5 us lead.
    const Keying strip = KeyingOf(IdealElements(U"ET", Layout::Lat, kDot), KeyTime{5});
    EXPECT_EQ(strip, (Keying{{true, KeyTime{5}},
                             {false, KeyTime{5} + kDot},
                             {true, KeyTime{5} + 4 * kDot},
                             {false, KeyTime{5} + 7 * kDot}}));
}

TEST(TimingAnalysis, FiguresOfAnEvenSenderAreTheIdealOnes) {
    // No fallback dot is passed here, so the unit has to come from the dots in the keying itself.
    const TimingFigures f = AnalyseTiming(IdealElements(kText, Layout::Lat, kDot));
    EXPECT_EQ(f.dot, kDot);
    EXPECT_DOUBLE_EQ(f.wpm, 20);
    EXPECT_DOUBLE_EQ(f.dashDotRatio, 3);
    for (ElementKind kind : {ElementKind::Dot, ElementKind::Dash, ElementKind::ElementGap,
                             ElementKind::CharacterGap, ElementKind::WordGap}) {
        EXPECT_GT(f.of(kind).count, 0);
        EXPECT_DOUBLE_EQ(f.of(kind).mean, IdealDots(kind));
        EXPECT_DOUBLE_EQ(f.of(kind).spread, 0);
    }
    EXPECT_DOUBLE_EQ(f.timingSpread, 0);
    EXPECT_EQ(TimingAdvice(f), "Your timing is good; keep it so.");
}

TEST(TimingAnalysis, MeansAndSpreadsAreInTheLearnersOwnDots) {
    // Dots of 50 and 70 ms: a dot of 60 ms, spread 1/6 of it; dashes of 150 ms: 2.5 dots.
    const std::vector<KeyedElement> elements{
        {ElementKind::Dot, KeyTime{50'000}},
        {ElementKind::ElementGap, KeyTime{60'000}},
        {ElementKind::Dash, KeyTime{150'000}},
        {ElementKind::CharacterGap, KeyTime{180'000}},
        {ElementKind::Dot, KeyTime{70'000}},
        {ElementKind::WordGap, KeyTime{420'000}},
        {ElementKind::Dash, KeyTime{150'000}},
        {ElementKind::WordGap, KeyTime{60'000'000}}, // a pause of a minute: not a word gap
        {ElementKind::Dash, KeyTime{150'000}}};
    // The mean dot is (50 + 70) / 2 = 60 ms. Each dot lies 10 ms from it, so the spread is 10 /
    // 60, taken over the count and not the count less one.
    const TimingFigures f = AnalyseTiming(elements);
    EXPECT_EQ(f.dot, kDot);
    EXPECT_NEAR(f.dots.spread, 1.0 / 6, 1e-9);
    EXPECT_EQ(f.dashes.count, 3);
    EXPECT_NEAR(f.dashes.mean, 2.5, 1e-9);
    EXPECT_NEAR(f.dashDotRatio, 2.5, 1e-9);
    // The minute's pause would be 1000 dots and pull the mean up to 503.5; left out, the one real
    // gap gives 420 / 60 = 7.
    EXPECT_EQ(f.wordGaps.count, 1);
    EXPECT_NEAR(f.wordGaps.mean, 7, 1e-9);
    EXPECT_EQ(TimingAdvice(f), "Your dashes are 2.5 dots; aim for 3.");

    // Without dots the decoder's dot is the unit; without marks there is nothing.
    const TimingFigures dashesOnly = AnalyseTiming({{ElementKind::Dash, KeyTime{180'000}}}, kDot);
    EXPECT_NEAR(dashesOnly.dashes.mean, 3, 1e-9);
    EXPECT_EQ(AnalyseTiming({{ElementKind::Dash, KeyTime{180'000}}}).dot, KeyTime{0});
    // The dot stays zero although a fallback is given, since a lone gap holds no mark to measure.
    EXPECT_EQ(AnalyseTiming({{ElementKind::WordGap, KeyTime{1}}}, kDot).dot, KeyTime{0});
    // Figures without a dot yield an empty text, not praise for good timing.
    EXPECT_EQ(TimingAdvice(TimingFigures{}), "");
}

TEST(TimingAnalysis, AdviceNamesTheLargestFaultEvenWhenItFooledTheDecoder) {
    struct Row {
        std::map<ElementKind, double> dots;
        double stray;
        std::string advice;
    };
    // Where two kinds are off, one is named: 1.6 dots for a character gap is 1.4 short, while 2.7
    // for a dash is only 0.3 short. The last row shows the tolerance, as 3.3 dots instead of 3
    // still counts as good.
    const Row rows[] = {
        // Character gaps this short are heard as element gaps: the target tells.
        {{{ElementKind::CharacterGap, 1.6}}, 0, "Your character gaps are 1.6 dots; aim for 3."},
        {{{ElementKind::CharacterGap, 1.6}, {ElementKind::Dash, 2.7}},
         0,
         "Your character gaps are 1.6 dots; aim for 3."},
        {{{ElementKind::Dash, 2.0}}, 0, "Your dashes are 2.0 dots; aim for 3."},
        {{{ElementKind::Dash, 4.5}}, 0, "Your dashes are 4.5 dots; aim for 3."},
        {{{ElementKind::ElementGap, 1.5}}, 0, "Your element gaps are 1.5 dots; aim for 1."},
        {{{ElementKind::WordGap, 4.0}}, 0, "Your word gaps are 4.0 dots; aim for 7."},
        {{{ElementKind::Dash, 3.3}, {ElementKind::CharacterGap, 3.3}},
         0,
         "Your timing is good; keep it so."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TimingAdvice(Heard(Keyed(kText, row.dots, row.stray), kText)), row.advice);

    // True on average but uneven: dashes of 2.1 and 3.9 dots in turn.
    auto uneven = Keyed(kText, {});
    bool longer = false;
    // The flag flips before it is used, so the first dash is the long one: 234 ms, then 126 ms,
    // and so on.
    for (KeyedElement& e : uneven)
        if (e.kind == ElementKind::Dash)
            e.length = (longer = !longer) ? 39 * kDot / 10 : 21 * kDot / 10;
    const TimingFigures f = Heard(uneven, kText);
    // The text has 37 dashes, 19 long and 18 short, so the mean is 3 + 0.9 / 37, about 3.02, and
    // not exactly 3.
    EXPECT_NEAR(f.dashes.mean, 3, 0.1);
    EXPECT_GT(f.timingSpread, 10) << "dashes 30 percent off their mean, the rest even";
    // With the mean close enough to 3, the advice turns from the length of the dashes to their
    // spread, which rounds to 0.9 dots.
    EXPECT_EQ(TimingAdvice(f), "Your dashes vary by 0.9 dots; keep them even.");
}

TEST(TimingAnalysis, TheTargetGivesMarksAndGapsTheirMeaningWhereTheyLineUp) {
    using K = ElementKind;
    // Lengths are left out of the comparison, because the target may change what an element means
    // but the rows say nothing of how long it was.
    auto kinds = [](const std::vector<KeyedElement>& elements) {
        std::vector<K> out;
        for (const KeyedElement& e : elements)
            out.push_back(e.kind);
        return out;
    };
    // Each element gets the ideal length of the kind heard, so a dot sent for a dash is still one
    // dot long when the target renames it.
    auto keyed = [](std::vector<K> kinds) {
        std::vector<KeyedElement> out;
        for (K kind : kinds)
            out.push_back({kind, IdealDots(kind) * kDot});
        return out;
    };
    struct Row {
        const char* name;
        std::vector<K> heard;
        std::u32string_view target;
        std::vector<K> meant;
    };
    // E is a dot and N a dash and a dot, so the first gap in the heard R falls between the two
    // letters and becomes a character gap. In the second row the gaps already fit, and only the
    // mark changes. Elements past the end of the target keep the kind heard.
    const Row rows[] = {
        {"EN run together, heard as R",
         {K::Dot, K::ElementGap, K::Dash, K::ElementGap, K::Dot},
         U"EN",
         {K::Dot, K::CharacterGap, K::Dash, K::ElementGap, K::Dot}},
        {"a dot for a dash",
         {K::Dot, K::CharacterGap, K::Dot, K::ElementGap, K::Dot},
         U"EN",
         {K::Dot, K::CharacterGap, K::Dash, K::ElementGap, K::Dot}},
        {"a word and more than the target: the rest keeps its meaning",
         {K::Dot, K::WordGap, K::Dash, K::ElementGap, K::Dash, K::CharacterGap, K::Dash},
         U"E",
         {K::Dot, K::WordGap, K::Dash, K::ElementGap, K::Dash, K::CharacterGap, K::Dash}},
        {"no target", {K::Dot, K::WordGap, K::Dash}, U"", {K::Dot, K::WordGap, K::Dash}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(kinds(MeantAs(keyed(row.heard), row.target, Layout::Lat)), row.meant) << row.name;
}
