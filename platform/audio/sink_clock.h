// The clock a sink paces itself by; tests put a virtual one in its place.
#pragma once

#include <chrono>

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

} // namespace kelvo::audio
