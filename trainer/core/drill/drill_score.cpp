// The callsign drill's score.
#include "drill/drill_score.h"

#include <algorithm>
#include <cmath>

namespace kelvo::drill {

namespace {

// Scores a typed call and sets the speed that follows. ScoreCall aligns what was typed with what
// was sent, counts the marks that are not right and turns length, speed and mistakes into points;
// NextSpeed then needs only whether the call was right.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

// A blank typed before or after the call is no character of it.
std::u32string_view Trimmed(std::u32string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

double CharactersPerMinute(double wpm) {
    return 5 * wpm;
}

CallScore ScoreCall(std::u32string_view sent, std::u32string_view typed, double wpm) {
    CallScore score;
    score.marks = AlignGroup(sent, Trimmed(typed));
    score.wrong = static_cast<int>(
        std::count_if(score.marks.begin(), score.marks.end(),
                      [](const MarkedCharacter& m) { return m.mark != Mark::Right; }));
    // The marks and the count are kept for the result; only the points stay 0.
    if (score.wrong > kMostWrongScored)
        return score;
    const double full = 2.0 * static_cast<double>(sent.size()) * CharactersPerMinute(wpm);
    // Six characters at 20 WPM earn 2 * 6 * 100 = 1200 when right, 240 with one mistake, 120 with
    // two and 80 with three. Zero mistakes must be split off, as they would divide by 0.
    const double earned = score.wrong == 0 ? full : full / (5.0 * score.wrong);
    score.points = static_cast<int>(std::lround(earned));
    return score;
}

double NextSpeed(double wpm, bool right, double step) {
    // With step 2, a right call at 59 WPM leads to 60 and a wrong one at 6 WPM to 5.
    return std::clamp(right ? wpm + step : wpm - step, kSlowestWpm, kFastestWpm);
}

} // namespace kelvo::drill
