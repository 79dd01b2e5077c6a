// Real-time pacing without a device: how much of what was handed over would still be playing.
#include "audio/pacer.h"

#include <algorithm>

namespace kelvo::audio {

void Pacer::add(std::size_t samples) {
    end_ = std::max(end_, clock_.now()); // ran dry meanwhile: start again from now
    end_ += std::chrono::duration_cast<SinkClock::Duration>(
        std::chrono::duration<double>(static_cast<double>(samples) / rate_));
}

std::size_t Pacer::pending() const {
    const auto left = end_ - clock_.now();
    if (left <= SinkClock::Duration::zero())
        return 0;
    return static_cast<std::size_t>(std::chrono::duration<double>(left).count() * rate_ + 0.5);
}

} // namespace kelvo::audio
