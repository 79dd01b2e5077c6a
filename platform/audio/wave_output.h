// The wave player's operations, as the keyer and the tone controls use them.
#pragma once

#include <string>

namespace kelvo::audio {

class WaveOutput {
public:
    virtual ~WaveOutput() = default;

    virtual void setFileName(const std::string& fileName) = 0;
    virtual const std::string& fileName() const = 0;

    // Closes the open file, if any, and opens the one named; stopped at position 0.
    // Throws std::runtime_error with the reason; afterwards no file is open.
    virtual void Open() = 0;
    // The four below throw "No MCI device open" while no file is open.
    // Starts playing from the position, first going back to the start from the end.
    virtual void Play() = 0;
    // Playing: pauses. Paused: resumes. Otherwise nothing.
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // Back to the start of the file, stopped.
    virtual void Previous() = 0;
};

} // namespace kelvo::audio
