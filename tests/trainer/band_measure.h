// Measuring the band's sound: power, spectrum density, and rendering with and without a
// station from the same seed.
#pragma once

#include "band/band_model.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace kelvo::band::test {

// The setup's audio for n samples with the wanted station keyed by `marks`, unlimited.
std::vector<float> RenderAudio(const BandSetup& setup, const Keying& marks, std::size_t n);

// Mean power of x over [from, to).
double Power(const std::vector<float>& x, std::size_t from, std::size_t to);

// One-sided power spectral density of x at freq (power per Hz), by Welch's method with
// Hann-windowed segments of `segment` samples.
double Density(const std::vector<float>& x, double freq, int sampleRate, std::size_t segment);

inline double Db(double ratio) {
    return 10 * std::log10(ratio);
}

} // namespace kelvo::band::test
