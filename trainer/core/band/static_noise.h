// QRN: static as a receiver hears it. Single impulses now and then, and crashes: bursts of
// noise up to a second long that rise at once and die away, their levels spread over 40 dB.
#pragma once

#include "band/band_conditions.h"
#include "band/random_source.h"

#include <complex>
#include <cstdint>
#include <span>

namespace kelvo::band {

class StaticNoise {
public:
    // noiseLevel: the rms of the band's noise per sample, which the static is measured
    // against.
    StaticNoise(Static kind, double noiseLevel, int sampleRate, std::uint64_t seed);

    void AddTo(std::span<std::complex<float>> out);

private:
    void StartCrash();

    RandomSource random_;
    double noiseLevel_;
    int rate_;
    double impulseChance_; // per sample
    double crashRate_;     // crashes per sample
    // The crash now sounding.
    double crashLevel_ = 0;
    double crashDecay_ = 1;
    std::int64_t crashLeft_ = 0;
};

} // namespace kelvo::band
