// A sound device that writes down the signs the keyer sounds, as "." and "-".
#pragma once

#include "audio/speaker_output.h"
#include "audio/wave_output.h"

#include <stdexcept>
#include <string>

namespace kelvo::test {

// Turns the keyer's beeps back into a sign: a tone of DashTime (150 ms) is a dash. As a
// wave player it has no file open, so playing fails as the real one does then.
class SignListener : public audio::SpeakerOutput, public audio::WaveOutput {
public:
    void Beep(int freq, int ms) override {
        if (freq != 32000)
            heard += ms == 150 ? '-' : '.';
    }
    void setFileName(const std::string& f) override { file_ = f; }
    const std::string& fileName() const override { return file_; }
    void Open() override {}
    void Play() override { throw std::runtime_error("No MCI device open"); }
    void Pause() override {}
    void Stop() override {}
    void Previous() override {}

    std::string heard;

private:
    std::string file_;
};

} // namespace kelvo::test
