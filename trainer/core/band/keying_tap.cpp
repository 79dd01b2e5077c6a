// Passes a keyer's beeps on and tells where the key goes down.
#include "band/keying_tap.h"

#include "audio/tone_shape.h"

namespace kelvo::band {

void KeyingTap::Beep(int freq, int ms) {
    const std::int64_t begin = timeline_.elapsedSamples();
    const std::int64_t end = timeline_.endOfBeep(ms);
    const bool down = audio::IsAudible(freq, timeline_.sink().sampleRate()) ||
                      timeline_.player().mode() == audio::WavePlayer::Mode::Playing;
    if (down && end > begin && listener_)
        listener_({begin, end - begin});
    timeline_.Beep(freq, ms);
}

} // namespace kelvo::band
