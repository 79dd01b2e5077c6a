// The end of the sound timeline: where rendered samples go.
#include "audio/audio_sink.h"

namespace kelvo::audio {

void AudioSink::play(std::span<const Sample> samples) {
    write(samples);
    const std::size_t lead = leadSamples();
    for (std::size_t left = pending(); left > lead; left = pending())
        waitFor(left - lead);
}

} // namespace kelvo::audio
