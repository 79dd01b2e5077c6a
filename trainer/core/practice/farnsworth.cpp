// Farnsworth spacing: characters at the keyer's tempo, longer gaps for a slower word rate.
#include "practice/farnsworth.h"

#include "practice/practice_lessons.h"

namespace kelvo {

// Adds up the length of "PARIS " from the keyer's own times, and from it derives the character
// speed and the gaps that a slower word rate needs.
int ParisMs(const KeyerState& keyer) {
    int ms = keyer.WordGapTime;
    for (char32_t c : std::u32string_view(U"PARIS")) {
        const Sign sign = *PracticeSign(PracticeSet::Lat, c);
        for (std::size_t i = 0; i < sign.size(); ++i)
            ms += (sign.isDash(i) ? keyer.DashTime : keyer.DotTime) +
                  (i + 1 < sign.size() ? keyer.DotTime : keyer.DashTime);
    }
    return ms;
}

double CharacterWpm(const KeyerState& keyer) {
    const int ms = ParisMs(keyer);
    return ms > 0 ? 60'000.0 / ms : 0.0;
}

FarnsworthGaps FarnsworthFor(const KeyerState& keyer, double effectiveWpm, int sampleRate) {
    if (effectiveWpm <= 0 || effectiveWpm >= CharacterWpm(keyer))
        return {};
    // Positive, as the test above left only slower speeds. With PARIS at 3000 ms and 10 words per
    // minute wanted, 3000 ms are missing: 24000 samples at 8000 Hz, so about 3789 per character
    // gap and 8842 per group gap.
    const double extraMs = 60'000.0 / effectiveWpm - ParisMs(keyer);
    const double extra = extraMs * sampleRate / 1000.0;
    return {extra * 3 / 19, extra * 7 / 19};
}

} // namespace kelvo
