// A sink for tests and benchmarks: a virtual clock that keeps every sample.
#include "audio/recording_sink.h"

namespace kelvo::audio {

void RecordingSink::write(std::span<const Sample> samples) {
    count_ += samples.size();
    if (keep_)
        samples_.insert(samples_.end(), samples.begin(), samples.end());
}

void RecordingSink::fadeOut() {
    if (!held_)
        return;
    // Kept as heard: what had played stays, the rest never sounds.
    if (keep_)
        samples_.resize(samples_.size() - (count_ - played_));
    count_ = played_;
}

} // namespace kelvo::audio
