// Reading a sound file (WAV, FLAC, Ogg, MP3 and whatever else libsndfile reads) as mono.
#pragma once

#include <string>
#include <vector>

namespace kelvo::audio {

struct SoundFileSamples {
    std::vector<float> samples; // mono: the channels' mean, full scale at ±1
    int sampleRate = 0;
};

inline constexpr int kLowestReadRate = 8000, kHighestReadRate = 192000;

// The whole file. Throws std::runtime_error "Cannot open file "PATH". reason" when it
// cannot be opened, is no sound file libsndfile knows, has a rate outside
// kLowestReadRate..kHighestReadRate, or fails while being read.
SoundFileSamples ReadSoundFile(const std::string& path);

} // namespace kelvo::audio
