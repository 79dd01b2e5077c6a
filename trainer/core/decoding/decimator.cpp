// Sound brought down to a lower rate before it is decoded.
#include "decoding/decimator.h"

#include <liquid/liquid.h>

#include <algorithm>

namespace kelvo::decoding {

namespace {
constexpr unsigned kDelay = 8;         // the filter's half length, in output samples
constexpr float kStopBandDb = 80.0f;
} // namespace

struct Decimator::Filter {
    firdecim_rrrf q = nullptr;
    ~Filter() {
        if (q)
            firdecim_rrrf_destroy(q);
    }
};

Decimator::Decimator(int sampleRate, int lowestRate)
    : filter_(std::make_unique<Filter>()), factor_(std::max(1, sampleRate / std::max(1, lowestRate))),
      outputRate_(sampleRate / factor_) {
    if (factor_ > 1) {
        filter_->q = firdecim_rrrf_create_kaiser(static_cast<unsigned>(factor_), kDelay, kStopBandDb);
        // liquid sums the factor's samples: scaled back to the input's level.
        firdecim_rrrf_set_scale(filter_->q, 1.0f / static_cast<float>(factor_));
    }
}

Decimator::~Decimator() = default;

void Decimator::Feed(std::span<const float> in, std::vector<float>& out) {
    if (factor_ == 1) {
        out.insert(out.end(), in.begin(), in.end());
        return;
    }
    const auto factor = static_cast<std::size_t>(factor_);
    waiting_.insert(waiting_.end(), in.begin(), in.end());
    const std::size_t whole = waiting_.size() / factor;
    if (whole == 0)
        return;
    const std::size_t at = out.size();
    out.resize(at + whole);
    firdecim_rrrf_execute_block(filter_->q, waiting_.data(), static_cast<unsigned>(whole), out.data() + at);
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(whole * factor));
}

} // namespace kelvo::decoding
