// Reading a recorded timeline back as tones and silences, in samples.
#pragma once

#include "audio/audio_sink.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::test {

struct Stretch {
    bool tone;
    std::size_t begin;
    std::size_t length;
    int ms() const; // length rounded to whole milliseconds
};

// Splits the samples into tones and silences. A silence is a run of at least
// minSilence zero samples; a tone begins at its first non-zero sample.
std::vector<Stretch> SplitTimeline(std::span<const audio::Sample> samples,
                                   std::size_t minSilence = 48);

// From the first sample that is not zero to the last: where a tone is heard. A split counts
// the zeros that open a recording as tone.
Stretch HeardSpan(std::span<const audio::Sample> samples);

// The stretches written as "t50 s50 t150 s150" (tone / silence and milliseconds).
std::string Describe(const std::vector<Stretch>& stretches);

// What a sign ("." and "-") sounds like at the start-up tempo, as Describe writes it:
// "-." gives "t150 s50 t50 s150"; an empty sign gives "".
std::string SignTimeline(std::string_view code);

// Frequency of a tone from its zero crossings, in hertz.
double MeasureFrequency(std::span<const audio::Sample> tone);

// Frequency of the longest tone of a recording, in hertz.
double LongestToneFrequency(std::span<const audio::Sample> samples);

// Largest step between neighbouring samples within [begin, end).
int LargestStep(std::span<const audio::Sample> samples, std::size_t begin, std::size_t end);

inline constexpr std::size_t SamplesOf(int ms) {
    return static_cast<std::size_t>(ms) * audio::kSampleRate / 1000;
}

} // namespace kelvo::test
