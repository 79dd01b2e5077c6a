// Small wave files written by the tests themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::test {

struct WaveFormat {
    int rate = 48000;
    int channels = 1;
    int bits = 16; // 8 or 16
};

// Writes the samples (16-bit scale, one per frame; repeated on every channel).
void WriteWave(const std::string& path, const std::vector<std::int16_t>& samples,
               WaveFormat format = {});

// A sine of freq hertz, `ms` long, at `level`.
std::vector<std::int16_t> SineSamples(int freq, int ms, int rate = 48000, double level = 12000);

} // namespace kelvo::test
