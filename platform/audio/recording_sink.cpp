// A sink for tests and benchmarks: a virtual clock that keeps every sample.
#include "audio/recording_sink.h"

namespace kelvo::audio {

void RecordingSink::write(std::span<const Sample> samples) {
    count_ += samples.size();
    if (keep_)
        samples_.insert(samples_.end(), samples.begin(), samples.end());
}

} // namespace kelvo::audio
