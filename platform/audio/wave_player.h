// The wave player: a file's samples, a position and a mode, played on the timeline.
#pragma once

#include "audio/wave_output.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kelvo::audio {

// Reads a PCM wave file (8 or 16 bit, mono or stereo, any common rate) as mono
// samples at kSampleRate. Throws std::runtime_error with the reason.
std::vector<float> LoadWaveFile(const std::string& fileName);

class WavePlayer : public WaveOutput {
public:
    enum class Mode { NotOpen, Stopped, Playing, Paused };

    void setFileName(const std::string& fileName) override { fileName_ = fileName; }
    const std::string& fileName() const override { return fileName_; }

    void Open() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Previous() override;

    Mode mode() const { return mode_; }
    bool isOpen() const { return mode_ != Mode::NotOpen; }
    std::size_t position() const { return position_; }
    std::size_t length() const { return samples_.size(); }

    // How many of the next `count` timeline samples come from the file: all of them
    // while playing, up to the end of the file.
    std::size_t pendingStretch(std::size_t count) const;
    // Adds the next out.size() file samples (shaped over a stretch of `stretch`
    // samples, out[0] being sample `first` of it) and advances the position; at the
    // end of the file the rest of out is left as it is.
    void renderInto(std::span<float> out, std::size_t first, std::size_t stretch);

private:
    void requireOpen() const;

    std::string fileName_;
    std::vector<float> samples_;
    std::size_t position_ = 0;
    Mode mode_ = Mode::NotOpen;
};

} // namespace kelvo::audio
