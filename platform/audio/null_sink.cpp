// A sink without a device that still keeps real-time pacing.
#include "audio/null_sink.h"

#include <algorithm>

namespace kelvo::audio {

void SleepAhead(SinkClock& clock, std::size_t ahead, int sampleRate) {
    using namespace std::chrono;
    const auto aheadTime = duration_cast<SinkClock::Duration>(
        duration<double>(static_cast<double>(ahead) / sampleRate));
    clock.sleepFor(std::clamp<SinkClock::Duration>(aheadTime, microseconds(100), milliseconds(2)));
}

void NullSink::waitFor(std::size_t ahead) {
    SleepAhead(clock_, ahead, sampleRate());
}

} // namespace kelvo::audio
