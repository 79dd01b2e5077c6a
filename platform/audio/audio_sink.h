// The end of the sound timeline: where rendered samples go.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace kelvo::audio {

using Sample = std::int16_t;

// Every sound of the programs is rendered at this rate, mono, 16 bit.
inline constexpr int kSampleRate = 48000;

// What a device takes at one time: about 11 ms, so a click sounds at once.
inline constexpr int kDevicePeriod = 512;

// How many periods stay queued when play() returns. One period left the device dry
// whenever a repaint or a busy machine held the window back for more than 11 ms
// (measured: gaps of up to 25 ms in a training run); four give 43 ms of slack and
// still no more latency from idle, when the queue is empty anyway.
inline constexpr int kLeadPeriods = 4;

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
