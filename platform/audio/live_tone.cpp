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
    // A whole mark under way is cut where it is rendered to, and falls from there.
    const std::int64_t shapedEnd = shapedStart_ + std::ssize(shaped_);
    if (renderedEnd_ < shapedEnd)
        shaped_.resize(
            static_cast<std::size_t>(std::max<std::int64_t>(renderedEnd_ - shapedStart_, 0)));
}

std::int64_t LiveTone::positionOf(Time at) const {
    const auto since = (at - anchorTime_).count();
    return anchorSample_ + since * rate_ / 1'000'000;
}

LiveTone::Time LiveTone::timeOf(std::int64_t position) const {
    return anchorTime_ + Time{(position - anchorSample_) * 1'000'000 / rate_};
}

void LiveTone::pace(std::int64_t until) {
    if (!pacer_ || !anchored_)
        return;
    if (const auto hold = pacer_(timeOf(until)))
        holdUntil_ = std::max(holdUntil_, positionOf(*hold));
}

void LiveTone::shapeMark(std::int64_t at) {
    const std::int64_t length = positionOf(edges_.front().at) - at;
    if (length <= 0)
        return;
    shapedStart_ = at;
    shaped_ = ToneSamples(static_cast<std::size_t>(length), freq_, rate_);
}

bool LiveTone::urgent() const {
    return anchored_ && !edges_.empty() && edges_.front().down != on_ &&
           positionOf(edges_.front().at) < renderedEnd_;
}

void LiveTone::rewind(std::int64_t count) {
    levels_.resize(levels_.size() - static_cast<std::size_t>(count));
    level_ = levels_.empty() ? 0 : levels_.back();
    phase_ -= count;
    renderedEnd_ -= count;
    soundEnd_ = std::min(soundEnd_, renderedEnd_);
}

void LiveTone::replaceFrom(SoundQueue& queue, std::int64_t position, bool anchor) {
    const std::int64_t from = queue.end();
    if (from != renderedEnd_ || position >= from)
        return; // something else rendered since: nothing of the tone's to take back
    const auto most = std::min<std::int64_t>(from - position, std::ssize(levels_));
    queue.replaceTail(most, [&](std::span<const Sample> old) {
        const auto count = std::ssize(old);
        rewind(count);
        if (anchor)
            anchorSample_ = renderedEnd_;
        takeDueEdges(renderedEnd_);
        return renderFrom(renderedEnd_, count);
    });
}

void LiveTone::takeDueEdges(std::int64_t at) {
    while (!edges_.empty() && positionOf(edges_.front().at) <= at) {
        const bool down = edges_.front().down;
        edges_.pop_front();
        if (down && !on_) {
            lastRise_ = at;
            // From silence, with its release known: the mark is rendered whole.
            if (level_ == 0 && !edges_.empty() && !edges_.front().down)
                shapeMark(at);
        }
        on_ = down;
    }
}

std::vector<Sample> LiveTone::renderFrom(std::int64_t start, std::int64_t count) {
    // Enough to take back whatever the device may still hold of it.
    const auto keep = static_cast<std::size_t>(2 * (lead_ + ramp_));
    if (levels_.size() > 2 * keep)
        levels_.erase(levels_.begin(), levels_.end() - static_cast<std::ptrdiff_t>(keep));
    std::vector<Sample> out(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    const double step = 2.0 * std::numbers::pi * freq_ / rate_;
    const auto ramp = static_cast<std::size_t>(ramp_);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::int64_t at = start + static_cast<std::int64_t>(i);
        takeDueEdges(at);
        const std::int64_t shapedEnd = shapedStart_ + std::ssize(shaped_);
        if (at >= shapedStart_ && at < shapedEnd) {
            // A whole mark: its level is its distance from the nearer edge, so a release
            // that cuts it falls from where it stands, in the same phase.
            const std::int64_t k = at - shapedStart_;
            out[i] = shaped_[static_cast<std::size_t>(k)];
            level_ = std::min({k, shapedEnd - 1 - at, ramp_});
            phase_ = k + 1;
        } else {
            if (on_ && level_ < ramp_)
                ++level_;
            else if (!on_ && level_ > 0)
                --level_;
            const float gain =
                level_ >= ramp_ ? 1.0f : Envelope(static_cast<std::size_t>(level_), 2 * ramp, ramp);
            const double phase = step * static_cast<double>(phase_ % rate_);
            out[i] = static_cast<Sample>(std::lround(kToneLevel * gain * std::sin(phase)));
            ++phase_;
        }
        levels_.push_back(static_cast<std::int16_t>(level_));
        if (level_ > 0)
            soundEnd_ = at + 1;
    }
    renderedEnd_ = start + std::ssize(out);
    return out;
}

void LiveTone::render(SoundQueue& queue, std::int64_t count) {
    if (count > 0)
        queue.append(renderFrom(queue.end(), count));
}

bool LiveTone::step(SoundQueue& queue) {
    std::int64_t from = queue.end();
    if (!anchored_ && !edges_.empty()) {
        anchored_ = true;
        anchorTime_ = edges_.front().at;
        anchorSample_ = from;
        // After a pause the first edge sounds as soon as the device can take it: silence
        // rendered ahead is rendered again with the tone, and the keying clock starts there.
        replaceFrom(queue, std::max(soundEnd_, queue.played()), true);
        from = queue.end();
    }
    pace(queue.played() + lead_);
    if (urgent()) {
        // A release falls where it was made; a press again replaces only silence, never
        // the fall before it.
        const std::int64_t at = positionOf(edges_.front().at);
        replaceFrom(queue, edges_.front().down ? std::max(at, soundEnd_) : at, false);
        from = queue.end();
    }
    // Edges whose time has come, or passed while the lead was already rendered.
    takeDueEdges(from);
    std::int64_t until = queue.played() + lead_;
    if (!edges_.empty())
        until = std::min(until, positionOf(edges_.front().at));
    if (!on_ && level_ > 0)
        until = std::max(until, from + level_); // the fall is rendered whole
    // A keyer between its elements, or in the space after its last one, keeps its clock.
    const bool holding = anchored_ && pacer_ && holdUntil_ > queue.played();
    if (!on_ && level_ == 0 && edges_.empty() && !holding) {
        // Nobody keys: nothing is rendered, and whatever waits behind the tone may sound.
        anchored_ = false;
        holdUntil_ = 0;
        yields = true;
        return !queue.waiting();
    }
    render(queue, std::max<std::int64_t>(until - from, edges_.empty() ? 0 : 1));
    yields = !active() && !holding;
    return true;
}

void LiveTone::ended(JobEnd how) {
    if (onEnded)
        onEnded(how);
}

} // namespace kelvo::audio
