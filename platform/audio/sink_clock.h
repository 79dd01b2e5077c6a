// The clock a sink paces itself by; tests put a virtual one in its place.
#pragma once

#include <chrono>
#include <cstddef>

namespace kelvo::audio {

class SinkClock {
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~SinkClock() = default;
    virtual Duration now() = 0;
    virtual void sleepFor(Duration d) = 0;
};

// The steady clock of the machine.
SinkClock& SystemClock();

// Sleeps until `ahead` samples have played, but never more than 2 ms, so the window is
// handled often while a long segment plays.
void SleepAhead(SinkClock& clock, std::size_t ahead, int sampleRate);

} // namespace kelvo::audio
