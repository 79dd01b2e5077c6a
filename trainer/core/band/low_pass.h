// A Butterworth low-pass for complex samples: the receiver's filter around the tone and the
// shaping of fading. liquid-dsp designs it as second-order sections, which stay exact at
// the very low cut-offs fading needs; the sections run here in a plain loop, as liquid's
// own runner calls functions for every sample and took half the band's render time.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace kelvo::band {

class LowPass {
public:
    // cutoff: the half-power frequency over the sample rate, 0 < cutoff < 0.5.
    LowPass(unsigned order, double cutoff);

    std::complex<float> Filter(std::complex<float> x) {
        for (Section& s : sections_) {
            // Transposed direct form II: two states per section.
            const std::complex<float> y = s.b0 * x + s.z1;
            s.z1 = s.b1 * x - s.a1 * y + s.z2;
            s.z2 = s.b2 * x - s.a2 * y;
            x = y;
        }
        return x;
    }
    void Filter(std::span<std::complex<float>> samples) {
        for (std::complex<float>& x : samples)
            x = Filter(x);
    }

    // The sum of the squared impulse response: what the filter does to white noise's power.
    static double NoiseGain(unsigned order, double cutoff);

private:
    struct Section {
        float b0, b1, b2, a1, a2;
        std::complex<float> z1, z2;
    };
    std::vector<Section> sections_;
};

} // namespace kelvo::band
