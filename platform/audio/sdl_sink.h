// The real sound device, reached through SDL2.
#pragma once

#include "audio/audio_sink.h"

#include <cstdint>
#include <memory>

namespace kelvo::audio {

class SdlSink : public AudioSink {
public:
    // Throws std::runtime_error with SDL's reason when no device can be opened.
    SdlSink();
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    void play(std::span<const Sample> samples) override;

    // Samples the device takes at one time.
    int periodSamples() const { return periodSamples_; }

private:
    std::uint32_t device_ = 0;
    int periodSamples_ = 0;
};

// The sink the programs play through: the real device when one opens, otherwise a
// NullSink after a one-line warning on stderr, so the program keeps working.
std::unique_ptr<AudioSink> OpenSoundDevice(const char* programName);

} // namespace kelvo::audio
