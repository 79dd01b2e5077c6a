// The keyer: the timing values and the sounding of one sign or a word gap.
#include "code/keyer.h"

namespace kelvo {

Keyer::Keyer(audio::SpeakerOutput& speaker, audio::WaveOutput& player)
    : speaker_(speaker), player_(player) {}

void Keyer::SetStartupValues() {
    state_.SoundCardMode = 0;
    state_.ToneFreq = 800;
    state_.SilentFreq = 32000;
    state_.DotTime = 50;
    state_.DashTime = 3 * state_.DotTime;
    state_.WordGapTime = 9 * state_.DotTime;
}

void Keyer::PlaySign(Sign sign) {
    const std::size_t n = sign.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int length = sign.isDash(i) ? state_.DashTime : state_.DotTime;
        const int gap = i + 1 < n ? state_.DotTime : state_.DashTime;
        if (state_.SoundCardMode == 0) {
            speaker_.Beep(state_.ToneFreq, length);
        } else {
            // The file sounds between Play and Pause; the silent beep times it.
            player_.Play();
            speaker_.Beep(state_.SilentFreq, length);
            player_.Pause();
        }
        speaker_.Beep(state_.SilentFreq, gap);
    }
    if (state_.SoundCardMode != 0 && n > 0)
        player_.Previous(); // every sign starts with the start of the recording
}

void Keyer::CQClick() {
    speaker_.Beep(state_.SilentFreq, state_.WordGapTime);
}

} // namespace kelvo
