// A recording of the trainer's sound, split into what each action sounded, and each
// part held against the timing model: lengths, pitch and clicks.
#pragma once

#include "expected_timeline.h"

#include "audio/audio_sink.h"
#include "timeline_analysis.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kelvo::e2e {

// Reads a raw recording from the byte offset on: signed 16-bit mono samples in the
// machine's own byte order, as SDL's disk driver writes the format the trainer opens.
std::vector<audio::Sample> ReadRecording(const std::string& path, std::size_t fromByte = 0);

// What one action sounded: its tones and silences, from its first tone to the silence
// that follows its last one (absent when the recording stops in the middle).
struct Episode {
    std::vector<test::Stretch> stretches;
    bool closed() const { return !stretches.empty() && !stretches.back().tone; }
};

// Splits a recording at the silences of at least minPause samples.
std::vector<Episode> SplitEpisodes(std::span<const audio::Sample> samples, std::size_t minPause);

struct Expectation {
    std::string name; // for messages, as "text 'ab' at dot 50"
    std::vector<ExpectedStretch> stretches;
    int toneFreq;
};

struct EpisodeReport {
    std::vector<std::string> faults;
    std::size_t measured = 0;        // tones and silences held against the model
    double largestDeviationMs = 0.0; // of any of them from the model
    double lowestFreq = 0.0, highestFreq = 0.0;
    int largestStep = 0; // between neighbouring samples anywhere in the episode
    int steadyStep = 0;  // the same within a steady stretch of its longest tone
};

// Element and gap lengths within kToleranceMs of the model, the closing silence at
// least as long as the model's, the pitch within kFreqToleranceHz, no sample step
// larger than in a steady tone, and every tone rising from and falling to silence.
EpisodeReport CheckEpisode(std::span<const audio::Sample> samples, const Episode& episode,
                           const Expectation& expected);

inline constexpr double kToleranceMs = 1.0;
inline constexpr double kFreqToleranceHz = 2.0;

} // namespace kelvo::e2e
