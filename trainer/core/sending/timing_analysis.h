// The timing of a learner's keying in their own dots, the ideal keying of a text, and advice.
#pragma once

#include "code/code_book.h"
#include "sending/keying.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The marks and spaces of a text keyed ideally at the dot: 1, 3, 1, 3 and 7 dots. Blanks
// and line breaks end words; characters the layout cannot send are left out.
std::vector<KeyedElement> IdealElements(std::u32string_view text, Layout layout, KeyTime dot);

// The learner's elements with the meaning the target text gives them where their marks
// line up with the target's (the fewest changes of dots and dashes): a gap that was
// meant to end a character counts as a character gap even when it was so short that it
// was heard as an element gap. Elements that line up with nothing keep theirs.
std::vector<KeyedElement> MeantAs(const std::vector<KeyedElement>& keyed,
                                  std::u32string_view target, Layout layout);

// One kind of element: how many, and their mean and standard deviation in dots.
struct ElementTiming {
    int count = 0;
    double mean = 0;
    double spread = 0;

    bool operator==(const ElementTiming&) const = default;
};

// Spaces longer than this many word gaps are pauses, not part of the sending.
inline constexpr double kPauseWordGaps = 3.0;

struct TimingFigures {
    KeyTime dot{0}; // the learner's own: the mean of their dots
    double wpm = 0; // of that dot
    ElementTiming dots, dashes, elementGaps, characterGaps, wordGaps;
    double dashDotRatio = 0; // 0 unless there are dots and dashes
    // How uneven the marks and the gaps within words are: the root mean square of each
    // one's departure from the mean of its kind, in percent of that mean.
    double timingSpread = 0;

    const ElementTiming& of(ElementKind kind) const;
};

// The figures of the elements. Without dots, `dot` (the decoder's) is the unit; without
// it or without marks, all is 0.
TimingFigures AnalyseTiming(const std::vector<KeyedElement>& elements,
                            std::optional<KeyTime> dot = std::nullopt);

// One sentence on the largest fault: a kind whose mean is off its ideal length by more
// than kOffIdeal ("Your character gaps are 1.6 dots; aim for 3."), else the most uneven
// kind when its spread exceeds kUneven of its mean, else praise. "" without marks.
inline constexpr double kOffIdeal = 0.15;
inline constexpr double kUneven = 0.2;
std::string TimingAdvice(const TimingFigures& figures);

} // namespace kelvo
