// Real-time pacing without a device: how much of what was handed over would still be playing.
#pragma once

#include "audio/sink_clock.h"

#include <cstddef>

namespace kelvo::audio {

class Pacer {
public:
    Pacer(SinkClock& clock, int sampleRate) : clock_(clock), rate_(sampleRate) {}

    // Counts samples as handed to a device that plays them after those before.
    void add(std::size_t samples);
    // Samples that would not yet have played.
    std::size_t pending() const;
    // Forgets what is still pending, as a device whose queue is cleared.
    void drop() { end_ = clock_.now(); }

private:
    SinkClock& clock_;
    int rate_;
    SinkClock::Duration end_{}; // when the last sample handed over would finish playing
};

} // namespace kelvo::audio
