// A Butterworth low-pass for complex samples, designed by liquid-dsp.
#include "band/low_pass.h"

#include <complex> // before liquid.h, so its complex type is std::complex
#include <liquid/liquid.h>

#include <stdexcept>

namespace kelvo::band {

LowPass::LowPass(unsigned order, double cutoff) {
    const unsigned n = (order + 1) / 2;
    std::vector<float> b(3 * n), a(3 * n);
    if (liquid_iirdes(LIQUID_IIRDES_BUTTER, LIQUID_IIRDES_LOWPASS, LIQUID_IIRDES_SOS, order,
                      static_cast<float>(cutoff), 0, 1, 60, b.data(), a.data()) != 0)
        throw std::invalid_argument("no low-pass of that cut-off");
    for (unsigned i = 0; i < n; ++i) {
        const float a0 = a[3 * i];
        sections_.push_back({b[3 * i] / a0, b[3 * i + 1] / a0, b[3 * i + 2] / a0,
                             a[3 * i + 1] / a0, a[3 * i + 2] / a0, {}, {}});
    }
}

double LowPass::NoiseGain(unsigned order, double cutoff) {
    LowPass filter(order, cutoff);
    // The response has died away long before 40 periods of the cut-off.
    const auto n = static_cast<std::size_t>(40 / cutoff) + 64;
    double energy = 0;
    for (std::size_t i = 0; i < n; ++i)
        energy += std::norm(filter.Filter(i == 0 ? 1.0f : 0.0f));
    return energy;
}

} // namespace kelvo::band
