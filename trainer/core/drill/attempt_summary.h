// What the callsign drill says of an attempt once it is over.
#pragma once

#include "drill/drill_attempt.h"

#include <string>

namespace kelvo::drill {

// "Score 412. Best speed 26 WPM. 9 of 10 calls right. It counts for the top list. Missed
// most: Q 2 times, 7 1 time. Slowest: DL1ABC 840 ms." An attempt that does not count says
// why: "Not for the top list: repeated, speed fixed, ended early."
std::string AttemptSummary(const DrillAttempt& attempt);

// "22 WPM", "22.5 WPM".
std::string WpmText(double wpm);

} // namespace kelvo::drill
