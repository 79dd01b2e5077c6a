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

std::size_t RecordingSink::replaceTail(std::size_t most, const Refill& refill) {
    const std::size_t taken = held_ ? std::min(most, count_ - played_) : 0;
    if (taken == 0)
        return 0;
    std::vector<Sample> old;
    if (keep_)
        old.assign(samples_.end() - static_cast<std::ptrdiff_t>(taken), samples_.end());
    else
        old.assign(taken, 0);
    const std::vector<Sample> refilled = refill(old);
    if (keep_) {
        samples_.resize(samples_.size() - taken);
        samples_.insert(samples_.end(), refilled.begin(), refilled.end());
    }
    count_ = count_ - taken + refilled.size();
    return taken;
}

} // namespace kelvo::audio
