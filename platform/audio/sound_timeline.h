// The one timeline every sound of the trainer is rendered on, sample-exact.
#pragma once

#include "audio/audio_sink.h"
#include "audio/speaker_output.h"
#include "audio/wave_player.h"

#include <cstdint>
#include <vector>

namespace kelvo::audio {

class SoundTimeline : public SpeakerOutput {
public:
    explicit SoundTimeline(AudioSink& sink);

    // Appends exactly as many samples as the running total of milliseconds asks for,
    // so no rounding error builds up. While the player plays, the file sounds too.
    void Beep(int freq, int ms) override;

    WavePlayer& player() { return player_; }
    AudioSink& sink() { return sink_; }

    // Samples rendered since the start.
    std::int64_t elapsedSamples() const;
    // Where a beep of ms milliseconds begun now will end, in samples since the start.
    std::int64_t endOfBeep(int ms) const;

    // A single beep is cut to this length; nothing the programs ask for comes near it.
    static constexpr int kMaxBeepMs = 60'000;

private:
    AudioSink& sink_;
    WavePlayer player_;
    std::int64_t elapsedMs_ = 0;
    std::vector<float> mix_;
    std::vector<Sample> out_;
};

} // namespace kelvo::audio
