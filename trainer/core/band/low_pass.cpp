// A Butterworth low-pass for complex samples, designed and run by liquid-dsp.
#include "band/low_pass.h"

#include <complex> // before liquid.h, so its complex type is std::complex
#include <liquid/liquid.h>

#include <stdexcept>

namespace kelvo::band {

struct LowPass::Design {
    iirfilt_crcf filter = nullptr;
    ~Design() {
        if (filter)
            iirfilt_crcf_destroy(filter);
    }
};

LowPass::LowPass(unsigned order, double cutoff) : design_(std::make_unique<Design>()) {
    design_->filter = iirfilt_crcf_create_prototype(LIQUID_IIRDES_BUTTER, LIQUID_IIRDES_LOWPASS,
                                                    LIQUID_IIRDES_SOS, order,
                                                    static_cast<float>(cutoff), 0, 1, 60);
    if (!design_->filter)
        throw std::invalid_argument("no low-pass of that cut-off");
}

LowPass::~LowPass() = default;
LowPass::LowPass(LowPass&&) noexcept = default;
LowPass& LowPass::operator=(LowPass&&) noexcept = default;

std::complex<float> LowPass::Filter(std::complex<float> x) {
    std::complex<float> y;
    iirfilt_crcf_execute(design_->filter, x, &y);
    return y;
}

void LowPass::Filter(std::span<std::complex<float>> samples) {
    iirfilt_crcf_execute_block(design_->filter, samples.data(),
                               static_cast<unsigned>(samples.size()), samples.data());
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
