// The keyer: the timing values and the sounding of one sign or a word gap.
#pragma once

#include "code/sign.h"

#include "audio/speaker_output.h"
#include "audio/wave_output.h"

#include <cstdint>

namespace kelvo {

// The seven program-wide values every sounding reads at the moment it runs.
// They hold 0 until the window's start-up sets them.
struct KeyerState {
    std::int32_t DotTime = 0;       // ms: a dot, and the gap between elements of a sign
    std::int32_t DashTime = 0;      // ms: a dash, and the gap that closes a sign
    std::int32_t WordGapTime = 0;   // ms
    std::int32_t ToneFreq = 0;      // Hz of the speaker tone
    std::int32_t SilentFreq = 0;    // Hz beeped for every silence: inaudible
    std::int32_t SoundCardMode = 0; // 0: speaker, 1: wave player
    std::int32_t ShowSigns = 0;     // 1: sign buttons show their picture
};

class Keyer {
public:
    Keyer(audio::SpeakerOutput& speaker, audio::WaveOutput& player);

    KeyerState& state() { return state_; }
    const KeyerState& state() const { return state_; }

    // The start-up values. DashTime and WordGapTime are derived from the start
    // DotTime here and never again: the tempo bar moves DotTime alone, so a dash
    // stays 150 ms at every tempo. Learners know the trainer that way; keep it.
    void SetStartupValues();

    // Sounds the sign on the selected device and returns after its closing gap.
    // On the wave player it throws "No MCI device open" when no file is open.
    void PlaySign(Sign sign);

    // The word gap: silence of WordGapTime on either device.
    void CQClick();

private:
    audio::SpeakerOutput& speaker_;
    audio::WaveOutput& player_;
    KeyerState state_;
};

} // namespace kelvo
