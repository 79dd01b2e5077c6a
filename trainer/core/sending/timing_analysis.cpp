// The timing of a learner's keying in their own dots, the ideal keying of a text, and advice.
#include "sending/timing_analysis.h"

#include "history/history_file.h"
#include "sending/layout_signs.h"
#include "sending/named.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// The order settles ties in TimingAdvice: both of its searches replace the worst kind only on a
// strictly larger value, so of two equal kinds the earlier one here is named.
constexpr ElementKind kKinds[] = {ElementKind::Dot, ElementKind::Dash, ElementKind::ElementGap,
                                  ElementKind::CharacterGap, ElementKind::WordGap};

// In the order of kKinds, and in the plural since TimingAdvice puts them between "Your" and "are"
// or "vary by".
constexpr std::array<std::string_view, 5> kKindNames{"dots", "dashes", "element gaps",
                                                     "character gaps", "word gaps"};

// Other separators, such as U+2028, are not blanks here: IdealElements looks them up as characters
// and they end no word unless a blank stands beside them.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0';
}

// The indices of the marks among the elements.
std::vector<std::size_t> MarkIndices(const std::vector<KeyedElement>& elements) {
    // Ascending, so whatever lies between two neighbouring indices is gaps only; MeantAs relies on
    // this.
    std::vector<std::size_t> marks;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (IsMark(elements[i].kind))
            marks.push_back(i);
    return marks;
}

// The largest alignment worked out in full (marks times marks); beyond it the decoder's
// meanings stand.
constexpr std::size_t kLargestAlignment = 4'000'000;

} // namespace

// Each gap is added in front of the character that follows it, so the result starts and ends with
// a mark whatever blanks surround the text. "E T" gives a dot, a word gap and a dash: 1, 7 and 3
// dots.
std::vector<KeyedElement> IdealElements(std::u32string_view text, Layout layout, KeyTime dot) {
    std::vector<KeyedElement> elements;
    auto add = [&](ElementKind kind) { elements.push_back({kind, IdealDots(kind) * dot}); };
    bool wordEnds = false;
    for (char32_t c : text) {
        if (IsBlank(c)) {
            // Only remembered, so a run of blanks makes one word gap and trailing blanks make
            // none.
            wordEnds = true;
            continue;
        }
        const auto sign = SignOf(c, layout);
        // A character without a sign leaves wordEnds alone: a blank before it still counts for the
        // next character that has one.
        if (!sign)
            continue;
        if (!elements.empty())
            add(wordEnds ? ElementKind::WordGap : ElementKind::CharacterGap);
        wordEnds = false;
        for (std::size_t e = 0; e < sign->size(); ++e) {
            if (e > 0)
                add(ElementKind::ElementGap);
            add(sign->isDash(e) ? ElementKind::Dash : ElementKind::Dot);
        }
    }
    return elements;
}

std::vector<KeyedElement> MeantAs(const std::vector<KeyedElement>& keyed,
                                  std::u32string_view target, Layout layout) {
    // Only kinds are changed in this copy; lengths, order and number of elements stay as keyed.
    std::vector<KeyedElement> meant = keyed;
    // One tick per dot will do, since only the kinds of the ideal elements are read below.
    const std::vector<KeyedElement> ideal = IdealElements(target, layout, KeyTime{1});
    const std::vector<std::size_t> k = MarkIndices(keyed), t = MarkIndices(ideal);
    const std::size_t n = k.size(), m = t.size();
    // The table has a row and a column more than there are marks: 1999 marks against 1999 just fit
    // (2000 * 2000), one more on either side does not.
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kLargestAlignment)
        return meant;

    // Edit distances of the mark sequences, then the pairs of the cheapest alignment.
    std::vector<int> d((n + 1) * (m + 1));
    // at(i, j) is the fewest changes that turn the first i keyed marks into the first j ideal
    // ones.
    auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * (m + 1) + j]; };
    for (std::size_t i = 0; i <= n; ++i)
        at(i, 0) = static_cast<int>(i);
    for (std::size_t j = 0; j <= m; ++j)
        at(0, j) = static_cast<int>(j);
    // A diagonal step pairs two marks and costs 1 if one is a dot and the other a dash; a step in
    // i alone is a mark keyed too many, in j alone a mark left out.
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j - 1) + (keyed[k[i - 1]].kind != ideal[t[j - 1]].kind),
                                 at(i - 1, j) + 1, at(i, j - 1) + 1});
    std::vector<std::optional<std::size_t>> pair(n);
    // Walks back from the full sequences, pairing marks wherever that is among the cheapest steps.
    // At j == 0 the second branch always holds, as at(i, 0) is i, so the last one never takes j
    // below 0.
    for (std::size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 &&
            at(i, j) == at(i - 1, j - 1) + (keyed[k[i - 1]].kind != ideal[t[j - 1]].kind)) {
            pair[--i] = --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            --i;
        } else {
            --j;
        }
    }

    // A dot and a dash keyed with an element gap between them, against the target "ET", pair with
    // its two marks, and the gap becomes a character gap; against "A" it stays an element gap.
    // Gaps beside an unpaired mark keep their kind.
    for (std::size_t i = 0; i < n; ++i) {
        if (!pair[i])
            continue;
        meant[k[i]].kind = ideal[t[*pair[i]]].kind;
        // The space after this mark, when the next mark follows the paired one too.
        if (i + 1 < n && pair[i + 1] && *pair[i + 1] == *pair[i] + 1)
            for (std::size_t g = k[i] + 1; g < k[i + 1]; ++g)
                meant[g].kind = ideal[t[*pair[i]] + 1].kind;
    }
    return meant;
}

namespace {

// A template so that one switch serves both AnalyseTiming, which writes through the reference, and
// the const TimingFigures::of.
template <typename Figures> auto& SpreadOf(Figures& figures, ElementKind kind) {
    switch (kind) {
    case ElementKind::Dot:
        return figures.dots;
    case ElementKind::Dash:
        return figures.dashes;
    case ElementKind::ElementGap:
        return figures.elementGaps;
    case ElementKind::CharacterGap:
        return figures.characterGaps;
    case ElementKind::WordGap:
        break;
    }
    return figures.wordGaps;
}

} // namespace

const ElementTiming& TimingFigures::of(ElementKind kind) const {
    return SpreadOf(*this, kind);
}

TimingFigures AnalyseTiming(const std::vector<KeyedElement>& elements, std::optional<KeyTime> dot) {
    TimingFigures figures;
    double dotSum = 0;
    int dotCount = 0;
    for (const KeyedElement& e : elements)
        if (e.kind == ElementKind::Dot) {
            dotSum += static_cast<double>(e.length.count());
            ++dotCount;
        }
    // Measured in their own mean, dots average 1, so TimingAdvice finds no fault with their
    // length, only with their evenness.
    const double unit = dotCount > 0 ? dotSum / dotCount
                        : dot        ? static_cast<double>(dot->count())
                                     : 0.0;
    // Also guards the divisions by unit below, for instance when all dots have length 0.
    if (!(unit > 0) || std::none_of(elements.begin(), elements.end(),
                                    [](const KeyedElement& e) { return IsMark(e.kind); }))
        return figures;
    // Rounded for the result only; the lengths below are divided by the exact unit.
    figures.dot = KeyTime{std::llround(unit)};
    figures.wpm = WpmOf(figures.dot);

    auto inDots = [&](const KeyedElement& e) {
        return static_cast<double>(e.length.count()) / unit;
    };
    // The limit is 3 * 7 = 21 dots: a word gap of 21 still counts, a longer one enters neither
    // count, mean nor spread.
    auto counted = [&](const KeyedElement& e) {
        return e.kind != ElementKind::WordGap ||
               inDots(e) <= kPauseWordGaps * IdealDots(ElementKind::WordGap);
    };
    // Gathered over all kinds but word gaps, so each element weighs the same and a frequent kind
    // counts for more.
    double unevenSum = 0;
    int unevenCount = 0;
    for (ElementKind kind : kKinds) {
        ElementTiming s;
        double sum = 0;
        for (const KeyedElement& e : elements)
            if (e.kind == kind && counted(e)) {
                sum += inDots(e);
                ++s.count;
            }
        if (s.count == 0)
            continue;
        s.mean = sum / s.count;
        double squares = 0;
        for (const KeyedElement& e : elements)
            if (e.kind == kind && counted(e)) {
                squares += (inDots(e) - s.mean) * (inDots(e) - s.mean);
                if (kind != ElementKind::WordGap) {
                    // Relative to the mean of its kind, so dots and dashes compare: dashes of 2.7
                    // and 3.3 dots are each off by 0.1, as are dots of 0.9 and 1.1.
                    unevenSum += (inDots(e) / s.mean - 1) * (inDots(e) / s.mean - 1);
                    ++unevenCount;
                }
            }
        // Divided by the count, not the count less one: a single element has spread 0, and dashes
        // of 2 and 4 dots have spread 1.
        s.spread = std::sqrt(squares / s.count);
        SpreadOf(figures, kind) = s;
    }
    if (figures.dots.count > 0 && figures.dashes.count > 0)
        figures.dashDotRatio = figures.dashes.mean / figures.dots.mean;
    figures.timingSpread = unevenCount > 0 ? 100 * std::sqrt(unevenSum / unevenCount) : 0;
    return figures;
}

std::string TimingAdvice(const TimingFigures& figures) {
    if (figures.dots.count + figures.dashes.count == 0)
        return {};
    std::optional<ElementKind> worst;
    // Logarithms treat too long and too short alike: the bounds are 1.15 times the ideal and the
    // ideal divided by 1.15, for a character gap about 3.45 and 2.61 dots.
    double worstOff = std::log(1 + kOffIdeal);
    for (ElementKind kind : kKinds) {
        const ElementTiming& s = figures.of(kind);
        const double off = s.count > 0 ? std::abs(std::log(s.mean / IdealDots(kind))) : 0;
        if (off > worstOff) {
            worst = kind;
            worstOff = off;
        }
    }
    if (worst)
        return "Your " + std::string(NameOf(*worst, kKindNames)) + " are " +
               history::Decimal(figures.of(*worst).mean) + " dots; aim for " +
               std::to_string(IdealDots(*worst)) + ".";

    // Reached only when no mean is off, so worst is still empty here.
    double worstUneven = kUneven;
    for (ElementKind kind : kKinds) {
        const ElementTiming& s = figures.of(kind);
        // Compared as a share of the mean, though the sentence gives dots: dashes of mean 3 and
        // spread 0.75 score 0.25, above kUneven.
        if (kind != ElementKind::WordGap && s.count > 1 && s.spread / s.mean > worstUneven) {
            worst = kind;
            worstUneven = s.spread / s.mean;
        }
    }
    if (worst)
        return "Your " + std::string(NameOf(*worst, kKindNames)) + " vary by " +
               history::Decimal(figures.of(*worst).spread) + " dots; keep them even.";
    return "Your timing is good; keep it so.";
}

} // namespace kelvo
