// The receiver: filter, AGC, audio.
#include "band/receiver.h"

#include "audio/tone_shape.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace kelvo::band {

namespace {
constexpr float kKnee = 24000.0f, kCeiling = 32000.0f;
}

Agc::Agc(int sampleRate, float floor)
    : attack_(static_cast<float>(1 - std::exp(-1 / (kAttackSeconds * sampleRate)))),
      release_(static_cast<float>(1 - std::exp(-1 / (kReleaseSeconds * sampleRate)))),
      floor_(floor), env_(floor) {}

Receiver::Receiver(int toneHz, int filterHz, bool agc, int sampleRate)
    : tone_(toneHz), rate_(sampleRate) {
    // A filter of width W centred on the tone is, around 0 Hz, a low-pass of W/2: unlike
    // an audio band-pass it is as steep above the tone as below, like a crystal filter.
    if (filterHz > 0)
        filter_.emplace(kFilterOrder, filterHz / 2.0 / sampleRate);
    if (agc)
        agc_.emplace(sampleRate, kAgcFloor);
    delayed_.assign(static_cast<std::size_t>(std::lround(kLookAheadSeconds * sampleRate)), {});
}

void Receiver::Render(std::span<std::complex<float>> baseband, std::span<float> out,
                      std::int64_t first) {
    if (filter_)
        filter_->Filter(baseband);
    // The tone's phase from the sample's place, exactly, then turned sample by sample.
    const auto cycle = static_cast<std::int64_t>(first % rate_) * tone_ % rate_;
    std::complex<double> osc =
        std::polar(1.0, 2 * std::numbers::pi * static_cast<double>(cycle) / rate_);
    const std::complex<double> turn = std::polar(1.0, 2 * std::numbers::pi * tone_ / rate_);
    for (std::size_t i = 0; i < baseband.size(); ++i) {
        const float gain = agc_ ? agc_->Gain(std::sqrt(std::norm(baseband[i]))) : 1.0f;
        const std::complex<float> y = std::exchange(delayed_[next_], baseband[i]);
        next_ = next_ + 1 == delayed_.size() ? 0 : next_ + 1;
        out[i] = audio::kToneLevel * gain *
                 (y.real() * static_cast<float>(osc.real()) - y.imag() * static_cast<float>(osc.imag()));
        osc = {osc.real() * turn.real() - osc.imag() * turn.imag(),
               osc.real() * turn.imag() + osc.imag() * turn.real()};
    }
}

float SoftLimit(float x) {
    const float size = std::abs(x);
    if (size <= kKnee)
        return x;
    const float room = kCeiling - kKnee;
    return std::copysign(kKnee + room * std::tanh((size - kKnee) / room), x);
}

} // namespace kelvo::band
