// The one timeline every sound of the trainer is rendered on, sample-exact.
#include "audio/sound_timeline.h"

#include "audio/tone_shape.h"

#include <algorithm>
#include <cmath>

namespace kelvo::audio {

namespace {
constexpr std::size_t kChunk = kToneChunk; // bounds memory and lets long beeps stream
}

SoundTimeline::SoundTimeline(AudioSink& sink) : sink_(sink) {
    mix_.reserve(kChunk);
    out_.reserve(kChunk);
}

std::int64_t SoundTimeline::elapsedSamples() const {
    return elapsedMs_ * sink_.sampleRate() / 1000;
}

std::int64_t SoundTimeline::endOfBeep(int ms) const {
    if (ms <= 0)
        return elapsedSamples();
    return (elapsedMs_ + std::min(ms, kMaxBeepMs)) * sink_.sampleRate() / 1000;
}

void SoundTimeline::Beep(int freq, int ms) {
    if (ms <= 0)
        return;
    ms = std::min(ms, kMaxBeepMs);
    const std::int64_t begin = elapsedSamples();
    elapsedMs_ += ms;
    const auto n = static_cast<std::size_t>(elapsedSamples() - begin);

    const int rate = sink_.sampleRate();
    const bool tone = IsAudible(freq, rate);
    const std::size_t stretch = player_.pendingStretch(n); // the element's shape

    for (std::size_t first = 0; first < n; first += kChunk) {
        const std::size_t len = std::min(kChunk, n - first);
        mix_.assign(len, 0.0f);
        if (tone)
            AddTone(mix_, first, n, freq, rate);
        // Asked afresh for every chunk: the file may have changed while the sink waited.
        if (first < stretch) {
            const std::size_t fromFile = player_.pendingStretch(std::min(len, stretch - first));
            player_.renderInto(std::span(mix_).first(fromFile), first, stretch);
        }
        out_.resize(len);
        std::transform(mix_.begin(), mix_.end(), out_.begin(), ToSample);
        sink_.play(out_);
    }
}

} // namespace kelvo::audio
