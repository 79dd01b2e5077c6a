// A sidetone that follows a key as it is pressed and released, through the sound queue.
#include "audio/live_tone.h"

#include "audio/tone_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kelvo::audio {

LiveTone::LiveTone(int freq, int sampleRate, std::int64_t leadSamples)
    : freq_(freq), rate_(sampleRate), lead_(std::max<std::int64_t>(leadSamples, 1)),
      ramp_(static_cast<std::int64_t>(RampSamples(sampleRate))) {
    exclusive = true; // nothing else sounds while the key is used
    yields = true;
}

LiveTone::~LiveTone() {
    if (onGone)
        onGone();
}

void LiveTone::key(bool down, Time at) {
    edges_.push_back({down, at});
    yields = !active(); // a key held keeps what the main window sounds waiting
}

void LiveTone::release() {
    edges_.clear();
    on_ = false;
}

std::int64_t LiveTone::positionOf(Time at) const {
    const auto since = (at - anchorTime_).count();
    return anchorSample_ + since * rate_ / 1'000'000;
}

void LiveTone::render(SoundQueue& queue, std::int64_t count) {
    if (count <= 0)
        return;
    std::vector<Sample> out(static_cast<std::size_t>(count));
    const double step = 2.0 * std::numbers::pi * freq_ / rate_;
    const auto ramp = static_cast<std::size_t>(ramp_);
    for (auto& s : out) {
        if (on_ && level_ < ramp_)
            ++level_;
        else if (!on_ && level_ > 0)
            --level_;
        const float gain =
            level_ >= ramp_ ? 1.0f : Envelope(static_cast<std::size_t>(level_), 2 * ramp, ramp);
        const double phase = step * static_cast<double>(phase_ % rate_);
        s = static_cast<Sample>(std::lround(kToneLevel * gain * std::sin(phase)));
        ++phase_;
    }
    queue.append(out);
}

bool LiveTone::step(SoundQueue& queue) {
    const std::int64_t from = queue.end();
    if (!anchored_ && !edges_.empty()) {
        // After a pause the first edge sounds now: the clock is anchored there.
        anchored_ = true;
        anchorTime_ = edges_.front().at;
        anchorSample_ = from;
    }
    // Edges whose time has come, or passed while the lead was already rendered.
    while (!edges_.empty() && positionOf(edges_.front().at) <= from) {
        if (edges_.front().down && !on_)
            lastRise_ = from;
        on_ = edges_.front().down;
        edges_.pop_front();
    }
    std::int64_t until = queue.played() + lead_;
    if (!edges_.empty())
        until = std::min(until, positionOf(edges_.front().at));
    if (!on_ && level_ > 0)
        until = std::max(until, from + level_); // the fall is rendered whole
    if (!on_ && level_ == 0 && edges_.empty()) {
        // Nobody keys: nothing is rendered, and whatever waits behind the tone may sound.
        anchored_ = false;
        yields = true;
        return !queue.waiting();
    }
    render(queue, std::max<std::int64_t>(until - from, edges_.empty() ? 0 : 1));
    yields = !active();
    return true;
}

void LiveTone::ended(JobEnd how) {
    if (onEnded)
        onEnded(how);
}

} // namespace kelvo::audio
