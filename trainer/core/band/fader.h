// Fading: a station's gain as the path changes it. The gain is complex Gaussian noise
// low-passed to the fading bandwidth, so its magnitude fades as Rayleigh's law has it,
// with deep nulls about 1/bandwidth apart.
#pragma once

#include "band/low_pass.h"
#include "band/random_source.h"

#include <complex>
#include <cstdint>

namespace kelvo::band {

class Fader {
public:
    // bandwidthHz: the half-power frequency of the gain's spectrum, QSB 0.1-0.6 Hz,
    // flutter 3-33 Hz. depth: the share of the power that fades, 0 to 1; 1 is a pure
    // Rayleigh fade, less leaves a steady part (a Rician fade). E|gain|^2 is 1.
    Fader(double bandwidthHz, double depth, int sampleRate, std::uint64_t seed);

    // The gain for the next sample.
    std::complex<float> Next() {
        if (frac_ >= 1.0)
            Advance();
        const std::complex<float> g = from_ + (to_ - from_) * static_cast<float>(frac_);
        frac_ += step_;
        return g;
    }

    // The gain is drawn this many times a fading bandwidth and joined by straight lines:
    // far below the audio rate, and smooth enough that no step is heard.
    static constexpr double kRateOverBandwidth = 40;
    static constexpr unsigned kOrder = 4;

private:
    void Advance();
    std::complex<float> Draw();

    RandomSource random_;
    LowPass filter_;
    float scale_;  // makes the low-passed noise's power 1
    float steady_; // sqrt(1 - depth)
    float fading_; // sqrt(depth)
    double step_;  // drawn gains per sample
    double frac_ = 0;
    std::complex<float> from_, to_;
};

} // namespace kelvo::band
