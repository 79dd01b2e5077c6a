// The sink of the sound device: pacing, fading out, faults and idle closing over a
// device layer (SDL on a desktop).
#pragma once

#include "audio/audio_device.h"
#include "audio/audio_sink.h"
#include "audio/pacer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::audio {

class SdlSink : public AudioSink {
public:
    struct Options {
        const char* programName = "kelvo";
        SinkClock* clock = &SystemClock();
        // The device closes after this much silence, so an idle trainer wakes nothing
        // up; zero keeps it open.
        std::chrono::milliseconds idleClose{3000};
    };

    // Opens the device; throws std::runtime_error with the reason when it cannot.
    explicit SdlSink(std::unique_ptr<AudioDevice> device, Options options);
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    void fadeOut() override;
    std::size_t replaceTail(std::size_t most, const Refill& refill) override;
    void prepare() override;
    int devicePeriod() const override;
    void setLowLatency(bool low) override;

    // False while the device is closed for idleness or lost.
    bool deviceOpen() const;

protected:
    void write(std::span<const Sample> samples) override;
    std::size_t pending() override;
    void waitFor(std::size_t ahead) override;
    std::size_t leadSamples() const override;

private:
    enum class State { Open, IdleClosed, Lost };

    bool reopen(); // mutex_ held
    // Opens again with the period asked for, when nothing waits to play; mutex_ held.
    void applyPeriod();
    void lose(const std::string& reason);
    // True when the queue has not shrunk for a second.
    bool stalled(std::size_t queued);
    void keepRecent(std::span<const Sample> samples, std::size_t queued);
    std::size_t replaceQueued(std::size_t most, const Refill& refill); // mutex_ held, open
    void touch();
    void watchIdle();

    std::unique_ptr<AudioDevice> device_;
    Options options_;
    Pacer pacer_;
    mutable std::mutex mutex_;
    State state_ = State::IdleClosed;
    int period_ = kDevicePeriod;
    int wanted_ = kDevicePeriod;  // the period asked for
    int applied_ = kDevicePeriod; // the request the device was last opened with
    bool queueFailing_ = false;
    SinkClock::Duration lastRetry_{};
    std::size_t lastQueued_ = 0;
    SinkClock::Duration lastDrain_{}; // when the queue last shrank or was filled
    std::size_t queuedAtDrain_ = 0;   // and what it held then
    std::vector<Sample> recent_;      // the latest samples handed over, to fade out from
    std::chrono::steady_clock::time_point lastActive_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread idleWatch_;
};

// The sink the programs play through: the real device when one opens, otherwise a
// NullSink after a one-line warning on stderr, so the program keeps working.
std::unique_ptr<AudioSink> OpenSoundDevice(const char* programName);

} // namespace kelvo::audio
