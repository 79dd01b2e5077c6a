// The end of the sound timeline: where rendered samples go.
#pragma once

#include <cstddef>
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

    // Hands the samples over and returns once all of them but the lead have played,
    // so the next segment follows without a gap. The wait handler runs at least once.
    // A stream still sounding is faded out first: whoever plays takes the device.
    virtual void play(std::span<const Sample> samples);

    // Hands samples over without waiting, for windows that stay responsive while they
    // sound; they keep a few periods pending themselves.
    void stream(std::span<const Sample> samples);
    // Samples handed over that have not yet played.
    std::size_t streamPending() { return pending(); }
    // Called when play() takes the device from a stream that was still sounding.
    void setStreamInterrupted(std::function<void()> handler) {
        streamInterrupted_ = std::move(handler);
    }

    // What sounds now fades out over a tone's edge, so it ends without a click; the
    // rest handed over is dropped.
    virtual void fadeOut() = 0;

    // Sound is likely to follow soon (the user pressed something): a device closed
    // while idle opens again now rather than at the first sample.
    virtual void prepare() {}

    // Called repeatedly while play() waits; the trainer handles its window here.
    void setWaitHandler(std::function<void()> handler) { waitHandler_ = std::move(handler); }

protected:
    // Hands samples to the device (or its stand-in) without waiting.
    virtual void write(std::span<const Sample> samples) = 0;
    // Samples handed over that have not yet played.
    virtual std::size_t pending() = 0;
    // Lets time pass while `ahead` samples more than the lead are pending.
    virtual void waitFor(std::size_t ahead) { (void)ahead; }
    // Samples that may stay pending when play() returns.
    virtual std::size_t leadSamples() const {
        return static_cast<std::size_t>(kDevicePeriod) * kLeadPeriods;
    }

    void idle() const;

private:
    std::function<void()> waitHandler_;
    std::function<void()> streamInterrupted_;
    bool streaming_ = false;
};

} // namespace kelvo::audio
