// Farnsworth spacing: characters at the keyer's tempo, longer gaps for a slower word rate.
#pragma once

#include "code/keyer.h"

namespace kelvo {

// How long the main window sounds "PARIS " (the standard word of 50 units): its five
// signs, each with its closing gap, and a word gap, in milliseconds.
int ParisMs(const KeyerState& keyer);

// Words per minute of "PARIS " at the keyer's tempo: the character speed.
double CharacterWpm(const KeyerState& keyer);

// What an effective speed below the character speed adds, in samples: the time "PARIS "
// must gain is spread over its spacing as the usual 19 units, 3 after each of its four
// characters and 7 after the word. An effective speed of 0, or at or above the character
// speed, adds nothing.
struct FarnsworthGaps {
    double characterGap = 0; // added after a character inside a group
    double groupGap = 0;     // added after the last character of a group

    bool operator==(const FarnsworthGaps&) const = default;
};
FarnsworthGaps FarnsworthFor(const KeyerState& keyer, double effectiveWpm, int sampleRate);

} // namespace kelvo
