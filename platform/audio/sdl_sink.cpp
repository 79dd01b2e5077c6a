// The sink of the sound device: pacing, fading out, faults and idle closing over a
// device layer (SDL on a desktop).
#include "audio/sdl_sink.h"

#include "audio/null_sink.h"
#include "audio/sdl_device.h"
#include "audio/tone_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace kelvo::audio {

namespace {

using namespace std::chrono_literals;

// A queue that has not shrunk for this long belongs to a device that no longer plays.
constexpr auto kStallLimit = 1s;
// How often a lost device is looked for again.
constexpr auto kRetryEvery = 1s;
// The latest samples kept at least, to fade out from; more while the device holds more.
constexpr std::size_t kRecentSamples = kSampleRate;

} // namespace

SdlSink::SdlSink(std::unique_ptr<AudioDevice> device, Options options)
    : device_(std::move(device)), options_(options), pacer_(*options.clock, kSampleRate) {
    std::string error;
    period_ = device_->open(kSampleRate, wanted_, error);
    if (period_ == 0)
        throw std::runtime_error(error);
    state_ = State::Open;
    lastDrain_ = options_.clock->now();
    touch();
    if (options_.idleClose > 0ms)
        idleWatch_ = std::thread([this] { watchIdle(); });
}

SdlSink::~SdlSink() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (idleWatch_.joinable())
        idleWatch_.join();
    device_->close();
}

bool SdlSink::deviceOpen() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Open;
}

int SdlSink::devicePeriod() const {
    std::lock_guard lock(mutex_);
    return period_;
}

std::size_t SdlSink::leadSamples() const {
    return static_cast<std::size_t>(period_) * kLeadPeriods;
}

void SdlSink::touch() {
    lastActive_ = std::chrono::steady_clock::now();
}

void SdlSink::setLowLatency(bool low) {
    std::lock_guard lock(mutex_);
    wanted_ = low ? kLowLatencyPeriod : kDevicePeriod;
    applyPeriod();
}

void SdlSink::applyPeriod() {
    // Compared with the request, not the grant: a device that grants another period is
    // not opened again at every write. A device that must stay open (one writing a
    // recording, which opening again would start afresh) keeps the period it has.
    if (state_ != State::Open || applied_ == wanted_ || device_->queued() != 0 ||
        !device_->mayCloseWhenIdle())
        return;
    if (!reopen())
        lose("it cannot be opened again");
}

bool SdlSink::reopen() {
    std::string error;
    const int period = device_->open(kSampleRate, wanted_, error);
    if (period == 0)
        return false;
    period_ = period;
    applied_ = wanted_;
    state_ = State::Open;
    lastQueued_ = queuedAtDrain_ = 0;
    lastDrain_ = options_.clock->now();
    touch();
    wake_.notify_all();
    return true;
}

void SdlSink::lose(const std::string& reason) {
    std::fprintf(stderr, "%s: the sound device stopped (%s); playing silently\n",
                 options_.programName, reason.c_str());
    // What the device would still have to play had it gone on: paced from now, so the
    // sound under way still takes its time.
    const double played =
        std::chrono::duration<double>(options_.clock->now() - lastDrain_).count() * kSampleRate;
    if (static_cast<double>(queuedAtDrain_) > played)
        pacer_.add(queuedAtDrain_ - static_cast<std::size_t>(played));
    device_->close();
    state_ = State::Lost;
    lastRetry_ = options_.clock->now();
}

void SdlSink::prepare() {
    std::lock_guard lock(mutex_);
    if (state_ == State::IdleClosed && !reopen()) {
        state_ = State::Lost;
        lastRetry_ = options_.clock->now();
    }
    touch();
}

void SdlSink::keepRecent(std::span<const Sample> samples, std::size_t queued) {
    // Whatever is still queued may be the next to play when a fade is asked for: a run
    // hands over a whole group of signs at a time, seconds of sound.
    const std::size_t keep = std::max(kRecentSamples, queued);
    if (samples.size() >= keep) {
        recent_.assign(samples.end() - static_cast<std::ptrdiff_t>(keep), samples.end());
        return;
    }
    recent_.insert(recent_.end(), samples.begin(), samples.end());
    if (recent_.size() > 2 * keep)
        recent_.erase(recent_.begin(), recent_.end() - static_cast<std::ptrdiff_t>(keep));
}

void SdlSink::write(std::span<const Sample> samples) {
    std::lock_guard lock(mutex_);
    touch();
    const auto now = options_.clock->now();
    if (state_ == State::IdleClosed && !reopen())
        lose("it cannot be opened again");
    if (state_ == State::Lost && now - lastRetry_ >= kRetryEvery) {
        lastRetry_ = now;
        if (reopen())
            std::fprintf(stderr, "%s: playing through the sound device again\n",
                         options_.programName);
    }
    if (state_ == State::Open && device_->lost())
        lose("it went away");
    applyPeriod();
    if (state_ == State::Open) {
        std::string error;
        if (device_->queue(samples, error)) {
            queueFailing_ = false;
            lastDrain_ = now;
            queuedAtDrain_ = lastQueued_ = device_->queued();
            keepRecent(samples, lastQueued_);
            return;
        }
        // Reported once until the device takes samples again; the sound still takes
        // its time, so the window and the timing stay as they were.
        if (!queueFailing_)
            std::fprintf(stderr, "%s: the sound device refused samples (%s)\n",
                         options_.programName, error.c_str());
        queueFailing_ = true;
    }
    pacer_.add(samples.size());
}

std::size_t SdlSink::pending() {
    std::lock_guard lock(mutex_);
    if (state_ == State::Open) {
        if (device_->lost())
            lose("it went away");
        else if (const auto queued = device_->queued(); !stalled(queued))
            return pacer_.pending() + queued;
        else
            lose("it does not play");
    }
    return pacer_.pending();
}

bool SdlSink::stalled(std::size_t queued) {
    const auto now = options_.clock->now();
    const bool drained = queued < lastQueued_ || queued == 0;
    lastQueued_ = queued;
    if (drained) {
        lastDrain_ = now;
        queuedAtDrain_ = queued;
    }
    return !drained && now - lastDrain_ >= kStallLimit;
}

void SdlSink::waitFor(std::size_t ahead) {
    SleepAhead(*options_.clock, ahead, sampleRate());
}

void SdlSink::fadeOut() {
    std::lock_guard lock(mutex_);
    pacer_.drop();
    if (state_ != State::Open)
        return;
    // The samples about to play are the oldest of those still queued: they sound on,
    // falling to silence over a tone's edge, right after what the device already took.
    replaceQueued(std::numeric_limits<std::size_t>::max(), [](std::span<const Sample> taken) {
        std::vector<Sample> fall(taken.begin(),
                                 taken.begin() + static_cast<std::ptrdiff_t>(
                                                     std::min(taken.size(), kRampSamples)));
        for (std::size_t i = 0; i < fall.size(); ++i)
            fall[i] = static_cast<Sample>(
                std::lround(fall[i] * Envelope(kRampSamples + i, 2 * kRampSamples)));
        return fall;
    });
    recent_.clear();
    lastQueued_ = queuedAtDrain_ = 0;
}

std::size_t SdlSink::replaceTail(std::size_t most, const Refill& refill) {
    std::lock_guard lock(mutex_);
    return state_ == State::Open ? replaceQueued(most, refill) : 0;
}

std::size_t SdlSink::replaceQueued(std::size_t most, const Refill& refill) {
    device_->lock();
    const std::size_t queued = std::min(device_->queued(), recent_.size());
    const std::size_t taken = std::min(most, queued);
    if (taken == 0) {
        device_->unlock();
        return 0;
    }
    const auto cut = recent_.end() - static_cast<std::ptrdiff_t>(taken);
    const std::vector<Sample> refilled = refill(std::span(cut, recent_.end()));
    // The queue keeps no way to shorten it: it is emptied and filled again with what
    // stays and what replaces the rest, while the device is locked and takes nothing.
    device_->clear();
    recent_.erase(cut, recent_.end());
    recent_.insert(recent_.end(), refilled.begin(), refilled.end());
    const std::size_t now = queued - taken + refilled.size();
    std::string error;
    if (now > 0)
        device_->queue(std::span(recent_.end() - static_cast<std::ptrdiff_t>(now), recent_.end()),
                       error);
    lastQueued_ = queuedAtDrain_ = now;
    device_->unlock();
    return taken;
}

void SdlSink::watchIdle() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (state_ != State::Open) {
            wake_.wait(lock);
            continue;
        }
        const auto due = lastActive_ + options_.idleClose;
        if (std::chrono::steady_clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        if (device_->queued() == 0) {
            device_->close();
            state_ = State::IdleClosed;
        } else {
            touch();
        }
    }
}

std::unique_ptr<AudioSink> OpenSoundDevice(const char* programName) {
    try {
        auto device = std::make_unique<SdlDevice>();
        SdlSink::Options options;
        options.programName = programName;
        if (!device->mayCloseWhenIdle())
            options.idleClose = std::chrono::milliseconds(0);
        return std::make_unique<SdlSink>(std::move(device), options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: no sound device (%s); playing silently\n", programName, e.what());
        return std::make_unique<NullSink>();
    }
}

} // namespace kelvo::audio
