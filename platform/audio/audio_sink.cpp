// The end of the sound timeline: where rendered samples go.
#include "audio/audio_sink.h"

namespace kelvo::audio {

void AudioSink::idle() const {
    if (waitHandler_)
        waitHandler_();
}

void AudioSink::play(std::span<const Sample> samples) {
    if (streaming_) {
        streaming_ = false;
        if (pending() > 0) {
            fadeOut();
            if (streamInterrupted_)
                streamInterrupted_();
        }
    }
    write(samples);
    const std::size_t lead = leadSamples();
    for (;;) {
        idle();
        const std::size_t left = pending();
        if (left <= lead)
            break;
        waitFor(left - lead);
    }
}

void AudioSink::stream(std::span<const Sample> samples) {
    streaming_ = true;
    write(samples);
}

} // namespace kelvo::audio
