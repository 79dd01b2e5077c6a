// A sink for tests and benchmarks: a virtual clock that keeps every sample.
#pragma once

#include "audio/audio_sink.h"

#include <vector>

namespace kelvo::audio {

class RecordingSink : public AudioSink {
public:
    void play(std::span<const Sample> samples) override;

    const std::vector<Sample>& samples() const { return samples_; }
    void clear() { samples_.clear(); }

    // When false, only the count is kept: long benchmark runs then need no memory.
    void setKeepSamples(bool keep) { keep_ = keep; }
    std::size_t sampleCount() const { return keep_ ? samples_.size() : count_; }

private:
    std::vector<Sample> samples_;
    std::size_t count_ = 0;
    bool keep_ = true;
};

} // namespace kelvo::audio
