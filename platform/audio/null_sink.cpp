// A sink without a device that still keeps real-time pacing.
#include "audio/null_sink.h"

namespace kelvo::audio {

void NullSink::waitFor(std::size_t ahead) {
    SleepAhead(clock_, ahead, sampleRate());
}

} // namespace kelvo::audio
