// A sink for tests and benchmarks: a virtual clock that keeps every sample.
#pragma once

#include "audio/audio_sink.h"

#include <algorithm>
#include <vector>

namespace kelvo::audio {

class RecordingSink : public AudioSink {
public:
    explicit RecordingSink(int sampleRate = kSampleRate) : rate_(sampleRate) {}

    int sampleRate() const override { return rate_; }
    // What was handed over and has not played is dropped, as a device's queue is.
    void fadeOut() override;
    // Only what the held clock has not yet let play.
    std::size_t replaceTail(std::size_t most, const Refill& refill) override;

    const std::vector<Sample>& samples() const { return samples_; }
    void clear() {
        samples_.clear();
        count_ = played_ = 0;
    }

    // While held, samples count as played only as advance() lets them: a test then sees
    // a window while its sound plays. Otherwise everything handed over has played at once.
    void holdClock(bool hold) {
        held_ = hold;
        played_ = count_;
    }
    void advance(std::size_t samples) { played_ = std::min(count_, played_ + samples); }
    void playAll() { played_ = count_; }

    // When false, only the count is kept: long benchmark runs then need no memory.
    void setKeepSamples(bool keep) { keep_ = keep; }
    std::size_t sampleCount() const { return count_; }

protected:
    void write(std::span<const Sample> samples) override;
    std::size_t pending() override { return held_ ? count_ - played_ : 0; }

private:
    std::vector<Sample> samples_;
    int rate_;
    std::size_t count_ = 0;
    std::size_t played_ = 0; // while the clock is held
    bool held_ = false;
    bool keep_ = true;
};

} // namespace kelvo::audio
