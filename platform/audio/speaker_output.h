// The tone device: a blocking beep of a frequency for a duration.
#pragma once

namespace kelvo::audio {

class SpeakerOutput {
public:
    virtual ~SpeakerOutput() = default;

    // Sounds freq hertz for ms milliseconds and returns when they have passed. An
    // inaudible frequency gives silence of that length; ms <= 0 gives nothing.
    virtual void Beep(int freq, int ms) = 0;
};

} // namespace kelvo::audio
