// The callsign drill's score: what a call copied earns, and how the speed follows.
#pragma once

#include "practice/practice_check.h"

#include <string_view>
#include <vector>

namespace kelvo::drill {

inline constexpr double kSlowestWpm = 5, kFastestWpm = 60;
inline constexpr int kMostWrongScored = 3;

// Characters per minute at a speed: five to a word (PARIS).
double CharactersPerMinute(double wpm);

struct CallScore {
    int wrong = 0;  // characters wrong, missed or extra, after aligning the two
    int points = 0; // 2 x length x CpM; divided by 5 x wrong for 1-3 wrong; 0 from 4 wrong
    std::vector<MarkedCharacter> marks; // as copy practice aligns them

    bool right() const { return wrong == 0; }
};

// The call as sent against what was typed (compared as copy practice compares: capitals,
// fewest edits; blanks before and after the typed call are no characters of it), at the
// speed it was sent.
CallScore ScoreCall(std::u32string_view sent, std::u32string_view typed, double wpm);

// The speed after a call: one step up when right, one down when wrong, within 5-60 WPM.
double NextSpeed(double wpm, bool right, double step);

} // namespace kelvo::drill
