// How a tone sounds: the sine, the rise and fall that keep keying click-free.
#pragma once

#include "audio/audio_sink.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kelvo::audio {

// Length of the raised-cosine rise and of the fall, inside the element: 5 ms.
inline constexpr int kRampMs = 5;

// The rise and fall in samples at a rate, so a tone sounds the same at every rate.
inline constexpr std::size_t RampSamples(int sampleRate) {
    return static_cast<std::size_t>(sampleRate) * kRampMs / 1000;
}
inline constexpr std::size_t kRampSamples = RampSamples(kSampleRate);

// Peak level of a tone, about -6 dBFS.
inline constexpr float kToneLevel = 16000.0f;

// True for a frequency a listener hears and the sample rate can carry.
bool IsAudible(int freq, int sampleRate);

// Gain of sample i of a stretch of n samples: rises from 0 over the first `ramp`
// samples, falls to 0 over the last (both shortened to n/2 for short stretches).
float Envelope(std::size_t i, std::size_t n, std::size_t ramp = kRampSamples);

// A mixed sample as the device takes it: rounded and held to 16 bits.
Sample ToSample(float mixed);

// The timeline renders a long tone in pieces of this many samples (100 ms at 48 kHz).
inline constexpr std::size_t kToneChunk = 4800;

// Adds a shaped sine tone to out; first is the index of out[0] within the whole
// n-sample tone, so a long tone can be rendered piece by piece.
void AddTone(std::span<float> out, std::size_t first, std::size_t n, int freq, int sampleRate);

// A whole tone of n samples as the timeline renders it, in the same pieces, sample for
// sample: a keyed element sounds exactly like the main window's of the same length.
std::vector<Sample> ToneSamples(std::size_t n, int freq, int sampleRate);

} // namespace kelvo::audio
