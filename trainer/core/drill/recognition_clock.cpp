// How long the learner took to know a call.
#include "drill/recognition_clock.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvo::drill {

// Measures from the end of a call's sound to the first key: Played fixes the moment of the end
// once, FirstKey takes the difference and ignores later keys, and Take hands the time out and
// clears it.
bool RecognitionClock::Played(std::int64_t played, std::int64_t end, int sampleRate,
                              std::int64_t nowMs) {
    if (endAt_)
        return true;
    if (played < end || sampleRate <= 0)
        return false;
    // At 8000 Hz, 800 samples past the end put it 100 ms before nowMs.
    const double sinceMs = static_cast<double>(played - end) * 1000.0 / sampleRate;
    endAt_ = nowMs - std::llround(sinceMs);
    return true;
}

void RecognitionClock::FirstKey(std::int64_t nowMs, bool soundEnded) {
    if (recognitionMs_)
        return;
    // A key pressed while the call still sounds counts as 0 ms.
    recognitionMs_ = soundEnded && endAt_ ? std::max<double>(0, static_cast<double>(nowMs - *endAt_))
                                          : 0.0;
}

std::optional<double> RecognitionClock::Take() {
    return std::exchange(recognitionMs_, std::nullopt);
}

} // namespace kelvo::drill
