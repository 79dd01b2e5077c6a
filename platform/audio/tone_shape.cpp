// How a tone sounds: the sine, the rise and fall that keep keying click-free.
#include "audio/tone_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::audio {

bool IsAudible(int freq, int sampleRate) {
    return freq > 0 && freq <= 20000 && 2 * static_cast<long long>(freq) < sampleRate;
}

float Envelope(std::size_t i, std::size_t n, std::size_t fullRamp) {
    const std::size_t ramp = std::min(fullRamp, n / 2);
    const std::size_t edge = std::min(i, n - 1 - i); // distance from the nearer end
    if (edge >= ramp)
        return 1.0f;
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(edge) /
                                  static_cast<float>(ramp));
}

Sample ToSample(float mixed) {
    return static_cast<Sample>(std::lround(std::clamp(mixed, -32768.0f, 32767.0f)));
}

void AddTone(std::span<float> out, std::size_t first, std::size_t n, int freq, int sampleRate) {
    const double step = 2.0 * std::numbers::pi * freq / sampleRate;
    // A rotating phasor instead of a sine per sample; the start phase comes from
    // `first` itself, so pieces join without a seam.
    const double start = step * static_cast<double>(first % static_cast<std::size_t>(sampleRate));
    double x = std::cos(start), y = std::sin(start);
    const double c = std::cos(step), s = std::sin(step);
    const std::size_t ramp = RampSamples(sampleRate);
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] += kToneLevel * Envelope(first + k, n, ramp) * static_cast<float>(y);
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
    }
}

std::vector<Sample> ToneSamples(std::size_t n, int freq, int sampleRate) {
    std::vector<Sample> out(n);
    if (!IsAudible(freq, sampleRate))
        return out;
    std::vector<float> mix;
    for (std::size_t first = 0; first < n; first += kToneChunk) {
        const std::size_t len = std::min(kToneChunk, n - first);
        mix.assign(len, 0.0f);
        AddTone(mix, first, n, freq, sampleRate);
        std::transform(mix.begin(), mix.end(), out.begin() + static_cast<std::ptrdiff_t>(first),
                       ToSample);
    }
    return out;
}

} // namespace kelvo::audio
