// The clock a sink paces itself by; tests put a virtual one in its place.
#include "audio/sink_clock.h"

#include <algorithm>
#include <thread>

namespace kelvo::audio {

namespace {

class SteadyClock : public SinkClock {
public:
    Duration now() override { return std::chrono::steady_clock::now().time_since_epoch(); }
    void sleepFor(Duration d) override { std::this_thread::sleep_for(d); }
};

} // namespace

SinkClock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

void SleepAhead(SinkClock& clock, std::size_t ahead, int sampleRate) {
    using namespace std::chrono;
    const auto aheadTime = duration_cast<SinkClock::Duration>(
        duration<double>(static_cast<double>(ahead) / sampleRate));
    clock.sleepFor(std::clamp<SinkClock::Duration>(aheadTime, microseconds(100), milliseconds(2)));
}

} // namespace kelvo::audio
