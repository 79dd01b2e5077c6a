// A sink without a device that still keeps real-time pacing.
#pragma once

#include "audio/audio_sink.h"
#include "audio/pacer.h"

namespace kelvo::audio {

class NullSink : public AudioSink {
public:
    explicit NullSink(SinkClock& clock = SystemClock())
        : clock_(clock), pacer_(clock, kSampleRate) {}

    void fadeOut() override { pacer_.drop(); }

protected:
    void write(std::span<const Sample> samples) override { pacer_.add(samples.size()); }
    std::size_t pending() override { return pacer_.pending(); }
    void waitFor(std::size_t ahead) override;

private:
    SinkClock& clock_;
    Pacer pacer_;
};

} // namespace kelvo::audio
