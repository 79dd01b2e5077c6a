// Passes a keyer's beeps on to the timeline and tells where the key goes down: a tone, or
// the tone file playing. What sounds clean on the timeline is keyed on the band instead.
#pragma once

#include "band/keyed_mark.h"

#include "audio/sound_timeline.h"
#include "audio/speaker_output.h"

#include <functional>

namespace kelvo::band {

class KeyingTap : public audio::SpeakerOutput {
public:
    // Told of each mark, in samples since the timeline's start, before it sounds.
    using Listener = std::function<void(const KeyedMark&)>;

    KeyingTap(audio::SoundTimeline& timeline, Listener listener)
        : timeline_(timeline), listener_(std::move(listener)) {}

    void Beep(int freq, int ms) override;

private:
    audio::SoundTimeline& timeline_;
    Listener listener_;
};

} // namespace kelvo::band
