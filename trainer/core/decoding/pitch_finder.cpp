// Finding the pitch of a Morse signal in a stretch of sound.
#include "decoding/pitch_finder.h"

#include <complex> // before liquid.h, so its complex type is std::complex
#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kelvo::decoding {

namespace {

// A peak this many times the median power of the searched band is a tone; noise alone
// (averaged over a few windows) rarely reaches it.
constexpr double kPeakOverMedian = 4;

std::size_t WindowFor(int sampleRate) {
    std::size_t n = 256;
    while (n < static_cast<std::size_t>(sampleRate) / 8)
        n *= 2;
    return n;
}

} // namespace

std::optional<double> FindPitch(std::span<const float> samples, int sampleRate) {
    const std::size_t n = WindowFor(sampleRate);
    if (sampleRate <= 0 || samples.size() < n)
        return std::nullopt;
    std::vector<std::complex<float>> in(n), out(n);
    std::vector<float> window(n);
    for (std::size_t i = 0; i < n; ++i)
        window[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n)));
    fftplan plan = fft_create_plan(static_cast<unsigned>(n), in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
    const double binHz = static_cast<double>(sampleRate) / static_cast<double>(n);
    const auto low = static_cast<std::size_t>(std::floor(kLowestPitchHz / binHz));
    const auto high = static_cast<std::size_t>(std::ceil(kHighestPitchHz / binHz)) + 1;
    std::vector<double> power(high + 2, 0.0);
    for (std::size_t from = 0; from + n <= samples.size(); from += n / 2) {
        for (std::size_t i = 0; i < n; ++i)
            in[i] = {samples[from + i] * window[i], 0.0f};
        fft_execute(plan);
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(out[k]);
    }
    fft_destroy_plan(plan);

    std::size_t best = low;
    for (std::size_t k = low; k <= high; ++k)
        if (power[k] > power[best])
            best = k;
    std::vector<double> band(power.begin() + static_cast<std::ptrdiff_t>(low),
                             power.begin() + static_cast<std::ptrdiff_t>(high + 1));
    std::nth_element(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(band.size() / 2), band.end());
    const double median = band[band.size() / 2];
    if (!(power[best] > kPeakOverMedian * median) || best == 0)
        return std::nullopt;
    // A Hann window's main lobe is close to a Gaussian: a parabola through the logs finds
    // the peak to a small part of a bin.
    const double a = std::log(power[best - 1] + 1e-30), b = std::log(power[best] + 1e-30),
                 c = std::log(power[best + 1] + 1e-30);
    const double denominator = a - 2 * b + c;
    const double shift = denominator < 0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
    return (static_cast<double>(best) + shift) * binHz;
}

} // namespace kelvo::decoding
