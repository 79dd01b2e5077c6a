// A Butterworth low-pass for complex samples: the receiver's filter around the tone and the
// shaping of fading. liquid-dsp designs it and runs it as second-order sections, which stay
// exact at the very low cut-offs fading needs.
#pragma once

#include <complex>
#include <memory>
#include <span>

namespace kelvo::band {

class LowPass {
public:
    // cutoff: the half-power frequency over the sample rate, 0 < cutoff < 0.5.
    LowPass(unsigned order, double cutoff);
    ~LowPass();
    LowPass(LowPass&&) noexcept;
    LowPass& operator=(LowPass&&) noexcept;

    std::complex<float> Filter(std::complex<float> x);
    void Filter(std::span<std::complex<float>> samples); // in place

    // The sum of the squared impulse response: what the filter does to white noise's power.
    static double NoiseGain(unsigned order, double cutoff);

private:
    struct Design;
    std::unique_ptr<Design> design_;
};

} // namespace kelvo::band
