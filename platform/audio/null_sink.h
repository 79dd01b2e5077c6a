// A sink without a device that still keeps real-time pacing.
#pragma once

#include "audio/audio_sink.h"

#include <chrono>

namespace kelvo::audio {

class NullSink : public AudioSink {
public:
    void play(std::span<const Sample> samples) override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point end_{}; // when the last sample handed over would finish playing
};

} // namespace kelvo::audio
