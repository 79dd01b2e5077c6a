// Fading: a station's complex gain.
#include "band/fader.h"

#include <algorithm>
#include <cmath>

namespace kelvo::band {

Fader::Fader(double bandwidthHz, double depth, int sampleRate, std::uint64_t seed)
    : random_(seed), filter_(kOrder, 1 / kRateOverBandwidth),
      scale_(static_cast<float>(1 / std::sqrt(LowPass::NoiseGain(kOrder, 1 / kRateOverBandwidth)))),
      steady_(static_cast<float>(std::sqrt(1 - std::clamp(depth, 0.0, 1.0)))),
      fading_(static_cast<float>(std::sqrt(std::clamp(depth, 0.0, 1.0)))),
      step_(bandwidthHz * kRateOverBandwidth / sampleRate) {
    // Started in its steady state: the filter has forgotten its empty start.
    for (int i = 0; i < 20 * static_cast<int>(kRateOverBandwidth); ++i)
        Draw();
    from_ = Draw();
    to_ = Draw();
}

std::complex<float> Fader::Draw() {
    return steady_ + fading_ * scale_ * filter_.Filter(random_.ComplexGaussian());
}

void Fader::Advance() {
    while (frac_ >= 1.0) {
        from_ = to_;
        to_ = Draw();
        frac_ -= 1.0;
    }
}

} // namespace kelvo::band
