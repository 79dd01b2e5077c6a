// A sink for tests and benchmarks: a virtual clock that keeps every sample.
#pragma once

#include "audio/audio_sink.h"

#include <vector>

namespace kelvo::audio {

class RecordingSink : public AudioSink {
public:
    explicit RecordingSink(int sampleRate = kSampleRate) : rate_(sampleRate) {}

    int sampleRate() const override { return rate_; }
    // Everything handed over has played at once: there is nothing left to fade.
    void fadeOut() override {}

    const std::vector<Sample>& samples() const { return samples_; }
    void clear() {
        samples_.clear();
        count_ = 0;
    }

    // When false, only the count is kept: long benchmark runs then need no memory.
    void setKeepSamples(bool keep) { keep_ = keep; }
    std::size_t sampleCount() const { return count_; }

protected:
    void write(std::span<const Sample> samples) override;
    std::size_t pending() override { return 0; }

private:
    std::vector<Sample> samples_;
    int rate_;
    std::size_t count_ = 0;
    bool keep_ = true;
};

} // namespace kelvo::audio
