// A sink without a device that still keeps real-time pacing.
#include "audio/null_sink.h"

#include <algorithm>
#include <thread>

namespace kelvo::audio {

namespace {
// Returns as a device would, with the same lead queued.
constexpr auto kLead =
    std::chrono::microseconds(1'000'000LL * kDevicePeriod * kLeadPeriods / kSampleRate);
} // namespace

void NullSink::play(std::span<const Sample> samples) {
    const auto now = Clock::now();
    if (end_ < now)
        end_ = now; // the "device" ran dry meanwhile: start again from now
    end_ += std::chrono::microseconds(1'000'000LL * static_cast<long long>(samples.size()) /
                                      sampleRate());
    for (auto t = Clock::now(); t + kLead < end_; t = Clock::now()) {
        idle();
        std::this_thread::sleep_for(
            std::min<Clock::duration>(end_ - kLead - t, std::chrono::milliseconds(2)));
    }
}

} // namespace kelvo::audio
