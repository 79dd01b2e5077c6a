// The sound card's input (a microphone, a line in), captured through SDL2.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::audio {

// Where captured sound comes from: the sound card (SoundInput), or a test's samples.
// Take() is called on the GUI thread and never waits for the sound.
class SoundCapture {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~SoundCapture() = default;
    // The samples captured since the last call, mono from -1 to 1, appended to `out`.
    virtual void Take(std::vector<float>& out) = 0;
    virtual int sampleRate() const = 0;
    // When the first sample was heard, on the steady clock; nothing before any came.
    virtual std::optional<TimePoint> origin() const = 0;
    // Why the input stopped (unplugged, fell behind), for the learner; "" while it runs.
    virtual std::string failure() = 0;
};

// The capture devices SDL knows, by name; empty when there is none (or no sound at all).
std::vector<std::string> SoundInputNames();

// Opens the input and captures until destroyed. SDL's thread copies each period into a
// queue under a mutex and notes when the first one came; Take() empties the queue.
class SoundInput : public SoundCapture {
public:
    static constexpr int kWantedRate = 48000;
    static constexpr int kPeriodSamples = 512;
    // What the queue holds at most: past it the GUI thread has stopped taking the sound.
    static constexpr int kMostQueuedSeconds = 30;

    // `device` is a name of SoundInputNames(), or "" for the default input. Throws
    // std::runtime_error with a message for the learner when it cannot be opened.
    explicit SoundInput(const std::string& device);
    ~SoundInput() override;
    SoundInput(const SoundInput&) = delete;
    SoundInput& operator=(const SoundInput&) = delete;

    void Take(std::vector<float>& out) override;
    int sampleRate() const override { return rate_; }
    std::optional<TimePoint> origin() const override;
    std::string failure() override;

private:
    static void Captured(void* self, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    int rate_ = kWantedRate;
    int period_ = kPeriodSamples;
    mutable std::mutex mutex_;
    std::vector<float> queue_;
    std::optional<TimePoint> origin_;
    bool overrun_ = false;
};

} // namespace kelvo::audio
