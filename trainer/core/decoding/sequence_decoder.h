// A whole recording read as one sequence: soft decisions on every mark and gap at once.
#pragma once

#include "decoding/sound_decoder.h"

#include <optional>
#include <span>
#include <vector>

namespace kelvo::decoding {

// What a first, threshold reading of the recording tells: the tone, the speed and roughly
// where the marks lie.
struct FirstReading {
    double pitchHz = 0;
    double dotSeconds = 0;
    double dashSeconds = 0; // none known: 0, and it is taken as three dots
    std::vector<SoundMark> marks;
};

// Reads the whole recording again, knowing the speed, as the most likely keying of signs.
//
// The sound is mixed down at the pitch (corrected by the phase turn between the frames of
// the marks first heard) and cut into frames of a fifth of a dot. A mark is scored by the
// complex sum S of its frames, the whole filter matched to it: with the tone's amplitude a
// and the noise's spread known, its likelihood over noise alone is I0(2a|S + R|) /
// I0(2a|R|) exp(-n a^2), where R sums the marks around it (but the nearest): a keyed
// transmitter keeps its phase from mark to mark, so R tells the phase and the sum is
// nearly coherent; R is weighed by how well the marks keep to it, down to nothing for a
// keyer that starts each mark afresh. Gaps are noise. Both levels are followed along the
// recording from the frames of marks and of gaps (fading, the receiver's gain). A
// semi-Markov Viterbi search over the states of a sign being keyed (the tree of the
// layout's codes, and unknown signs at a cost) scores every mark and gap length on a
// log-normal of its kind, so a dash's and a gap's whole length counts. The lengths of each
// kind are learned from the path found, and the search is run again.
//
// Unless the tone is strong, the speed is the one, of a ladder of speeds and the first
// reading's, whose path explains the strongest half minute best, of those whose path holds
// dots and dashes in a share that text has. Edges are placed last, to a working sample,
// where the tone's amplitude crosses half way.
//
// Nothing when there is too little to read.
std::optional<SoundDecoding> ReadAsSequence(std::span<const float> samples, int sampleRate,
                                            Layout layout, const FirstReading& first);

} // namespace kelvo::decoding
