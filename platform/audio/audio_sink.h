// The end of the sound timeline: where rendered samples go.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace kelvo::audio {

using Sample = std::int16_t;

// Every sound of the programs is rendered at this rate, mono, 16 bit.
inline constexpr int kSampleRate = 48000;

class AudioSink {
public:
    virtual ~AudioSink() = default;

    virtual int sampleRate() const { return kSampleRate; }

    // Hands the samples over and returns once all of them but a few milliseconds
    // have played, so the next segment follows without a gap.
    virtual void play(std::span<const Sample> samples) = 0;

    // Called repeatedly while play() waits; the trainer repaints its window here.
    void setWaitHandler(std::function<void()> handler) { waitHandler_ = std::move(handler); }

protected:
    void idle() const;

private:
    std::function<void()> waitHandler_;
};

} // namespace kelvo::audio
