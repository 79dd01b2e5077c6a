// A station on the band.
#include "band/station.h"

#include "audio/tone_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::band {

namespace {

// Complex products written out: the library's operator* checks for infinities through a
// function call on every sample, which made the band render at half the speed.
template <typename T> std::complex<T> Times(std::complex<T> a, std::complex<T> b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

} // namespace

Station::Station(const StationSignal& signal, int sampleRate, std::uint64_t seed)
    : signal_(signal), rate_(sampleRate),
      amplitude_(static_cast<float>(std::pow(10.0, signal.levelDb / 20))),
      step_(2 * std::numbers::pi * signal.offsetHz / sampleRate),
      ramp_(signal.clicks ? 0 : audio::RampSamples(sampleRate)) {
    // The same raised-cosine edge the clean tone has, so a clear band sounds like it.
    rampShape_.resize(ramp_);
    for (std::size_t i = 0; i < ramp_; ++i)
        rampShape_[i] = audio::Envelope(i, 2 * ramp_ + 1, ramp_);
    if (signal.fading != Fading::Off)
        fader_.emplace(FadingBandwidthHz(signal.fading), signal.fadingDepth / 100.0, sampleRate,
                       seed);
}

void Station::Key(const Keying& marks) {
    for (KeyedMark mark : marks) {
        if (mark.start < keyedUntil_) {
            mark.length -= keyedUntil_ - mark.start;
            mark.start = keyedUntil_;
        }
        if (mark.length <= 0)
            continue;
        marks_.push_back(mark);
        keyedUntil_ = mark.end();
    }
}

float Station::EdgeGain(const KeyedMark& mark, std::int64_t at) const {
    const std::size_t ramp = std::min<std::size_t>(ramp_, static_cast<std::size_t>(mark.length) / 2);
    const auto fromStart = static_cast<std::size_t>(at - mark.start);
    const auto fromEnd = static_cast<std::size_t>(mark.end() - 1 - at);
    const std::size_t edge = std::min(fromStart, fromEnd);
    if (edge >= ramp)
        return 1.0f;
    if (ramp == ramp_)
        return rampShape_[edge];
    return audio::Envelope(static_cast<std::size_t>(at - mark.start),
                           static_cast<std::size_t>(mark.length), ramp_);
}

void Station::AddTo(std::span<std::complex<float>> out, std::int64_t first) {
    const std::int64_t last = first + static_cast<std::int64_t>(out.size());
    // The fader runs all the time: the path changes whether the station keys or not.
    std::vector<std::complex<float>> gains;
    if (fader_) {
        gains.resize(out.size());
        for (auto& g : gains)
            g = fader_->Next();
    }
    rendered_ = last;
    while (!marks_.empty() && marks_.front().end() <= first)
        marks_.pop_front();
    const double chirpStep = 2 * std::numbers::pi * signal_.chirpHz / rate_;
    const double chirpDecay = std::exp(-1.0 / (kChirpSeconds * rate_));
    for (const KeyedMark& mark : marks_) {
        if (mark.start >= last)
            break;
        const std::int64_t from = std::max(first, mark.start);
        const std::int64_t to = std::min(last, mark.end());
        // The oscillator's phase where the stretch begins: it runs on between marks.
        const auto phaseAt = [&](std::int64_t at) {
            const double t = static_cast<double>(at - mark.start);
            double phase = std::fmod(step_ * static_cast<double>(at), 2 * std::numbers::pi);
            if (signal_.chirpHz > 0) // the integral of the settling offset
                phase += chirpStep * (1 - std::pow(chirpDecay, t)) / (1 - chirpDecay);
            return std::polar(1.0, phase);
        };
        std::complex<double> phasor = phaseAt(from);
        const std::complex<double> rotate = std::polar(1.0, step_);
        double chirp = chirpStep * std::pow(chirpDecay, static_cast<double>(from - mark.start));
        for (std::int64_t at = from; at < to; ++at) {
            const auto k = static_cast<std::size_t>(at - first);
            std::complex<float> v = amplitude_ * EdgeGain(mark, at) *
                                    std::complex<float>(static_cast<float>(phasor.real()),
                                                        static_cast<float>(phasor.imag()));
            if (fader_)
                v = Times(v, gains[k]);
            out[k] += v;
            if (chirp > 1e-6) {
                phasor = Times(phasor, Times(rotate, std::polar(1.0, chirp)));
                chirp *= chirpDecay;
            } else {
                phasor = Times(phasor, rotate);
            }
        }
    }
}

} // namespace kelvo::band
