// The end of the sound timeline: where rendered samples go.
#include "audio/audio_sink.h"

namespace kelvo::audio {

void AudioSink::idle() const {
    if (waitHandler_)
        waitHandler_();
}

} // namespace kelvo::audio
