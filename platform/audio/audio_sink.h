// The end of the sound timeline: where rendered samples go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kelvo::audio {

using Sample = std::int16_t;

// Every sound of the programs is rendered at this rate, mono, 16 bit.
inline constexpr int kSampleRate = 48000;

// What a device takes at one time: about 11 ms, so a click sounds at once.
inline constexpr int kDevicePeriod = 512;
// What live keying asks for: about 5 ms. A power of two: SDL 2.26's dummy driver corrupts
// its heap with 240 samples (5 ms exactly) and aborts when the device closes.
inline constexpr int kLowLatencyPeriod = 256;

// How many periods stay queued when play() returns. One period left the device dry
// whenever a repaint or a busy machine held the window back for more than 11 ms
// (measured: gaps of up to 25 ms in a training run); four give 43 ms of slack and
// still no more latency from idle, when the queue is empty anyway.
inline constexpr int kLeadPeriods = 4;

class AudioSink {
public:
    virtual ~AudioSink() = default;

    virtual int sampleRate() const { return kSampleRate; }

    // Hands the samples over and returns once all of them but the lead have played, so
    // the next segment follows without a gap. For renderers off the window's thread
    // (exports); a window streams instead.
    virtual void play(std::span<const Sample> samples);

    // Hands samples over without waiting: the window's sound queue keeps its own lead.
    void stream(std::span<const Sample> samples) { write(samples); }
    // Samples handed over that have not yet played.
    std::size_t streamPending() { return pending(); }

    // What the device takes at one time, as it was granted.
    virtual int devicePeriod() const { return kDevicePeriod; }

    // What sounds now fades out over a tone's edge, so it ends without a click; the
    // rest handed over is dropped.
    virtual void fadeOut() = 0;

    // What renders the samples that take the place of those taken back; it is given them.
    using Refill = std::function<std::vector<Sample>(std::span<const Sample> taken)>;
    // Takes back up to `most` of the latest samples handed over, as far as the device has
    // not yet taken them, and hands over what `refill` makes of them in their place, all
    // at once while the device takes nothing, so it never runs short in between. Returns
    // how many were taken back (0: nothing was done, refill not called). A live tone let
    // go while rendered ahead then falls where the key rose, not a lead later. Sinks that
    // cannot say what the device has taken take back nothing.
    virtual std::size_t replaceTail(std::size_t most, const Refill& refill) {
        (void)most;
        (void)refill;
        return 0;
    }

    // Sound is likely to follow soon (the user pressed something): a device closed
    // while idle opens again now rather than at the first sample.
    virtual void prepare() {}

    // Live keying wants a short device period (kLowLatencyPeriod), so a key is heard
    // within about 5 ms; the usual period returns with false. Applied once nothing waits to
    // play, so no sound is cut. A no-op for sinks without a device.
    virtual void setLowLatency(bool low) { (void)low; }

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
};

} // namespace kelvo::audio
