// One ordered queue of everything a window sounds, played by the device while the
// window goes on: no code waits for the sound.
#include "audio/sound_queue.h"

#include <algorithm>
#include <utility>

namespace kelvo::audio {

// The timeline renders into this; the queue hands it on to the device after each step.
class SoundQueue::Capture : public AudioSink {
public:
    explicit Capture(int rate) : rate_(rate) {}
    int sampleRate() const override { return rate_; }
    void fadeOut() override {}
    std::vector<Sample> samples;

protected:
    void write(std::span<const Sample> s) override { samples.insert(samples.end(), s.begin(), s.end()); }
    std::size_t pending() override { return 0; }

private:
    int rate_;
};

namespace {

// A one-step job.
class Action : public SoundJob {
public:
    explicit Action(std::function<void()> action) : action_(std::move(action)) {}
    bool step(SoundQueue&) override {
        action_();
        return false;
    }

private:
    std::function<void()> action_;
};

// However often the clock is looked at, the timer wakes no more often than this.
constexpr SoundQueue::Clock kShortestWait{2000};

} // namespace

SoundQueue::SoundQueue(AudioSink& device)
    : device_(device), capture_(std::make_unique<Capture>(device.sampleRate())),
      timeline_(*capture_), rendered_(capture_->samples) {}

SoundQueue::~SoundQueue() {
    // Nothing is told of its end any more: the owner goes away with the queue.
    if (busy())
        device_.fadeOut();
}

std::int64_t SoundQueue::lead() const {
    // Half a second: a window held up that long by a loaded machine (measured: 280 ms at a
    // load of 9 on two cores, painting against a starved display server) still leaves no
    // hole in the sound. Escape is not slowed by it: a stop clears what the device holds.
    return std::max<std::int64_t>(device_.sampleRate() / 2,
                                  std::int64_t{4} * device_.devicePeriod());
}

std::int64_t SoundQueue::leadNow() const {
    if (current_)
        if (const auto own = current_->lead())
            return std::max<std::int64_t>(*own, 1);
    return lead();
}

std::int64_t SoundQueue::played() const {
    if (stopping_)
        return frozen_;
    return std::max<std::int64_t>(0, handed_ - static_cast<std::int64_t>(device_.streamPending()));
}

void SoundQueue::add(std::unique_ptr<SoundJob> job) {
    stopYielding();
    jobs_.push_back(std::move(job));
    service();
}

void SoundQueue::add(std::function<void()> action) {
    add(std::make_unique<Action>(std::move(action)));
}

void SoundQueue::append(std::span<const Sample> samples) {
    rendered_.insert(rendered_.end(), samples.begin(), samples.end());
}

std::int64_t SoundQueue::replaceTail(std::int64_t most, const AudioSink::Refill& refill) {
    handOver();
    std::int64_t limit = end() - played();
    if (!marks_.empty())
        limit = std::min(limit, end() - marks_.back().at);
    std::size_t refilled = 0;
    const auto taken = static_cast<std::int64_t>(device_.replaceTail(
        static_cast<std::size_t>(std::clamp<std::int64_t>(most, 0, limit)),
        [&](std::span<const Sample> old) {
            std::vector<Sample> out = refill(old);
            refilled = out.size();
            return out;
        }));
    handed_ += static_cast<std::int64_t>(refilled) - taken;
    everHanded_ += static_cast<std::int64_t>(refilled);
    return taken;
}

void SoundQueue::atEnd(std::function<void()> effect) {
    if (stopping_) {
        effect(); // nothing sounds any more: what it showed shows now
        return;
    }
    marks_.push_back({end(), std::move(effect)});
    service();
}

void SoundQueue::handOver() {
    if (rendered_.empty())
        return;
    device_.stream(rendered_);
    handed_ += static_cast<std::int64_t>(rendered_.size());
    everHanded_ += static_cast<std::int64_t>(rendered_.size());
    rendered_.clear();
}

void SoundQueue::end(SoundJob* job, JobEnd how) {
    // Erased after it has heard: its handler may still use what it owns.
    job->ended(how);
    const auto it = std::find_if(finishing_.begin(), finishing_.end(),
                                 [job](const auto& j) { return j.get() == job; });
    if (it != finishing_.end())
        finishing_.erase(it);
}

void SoundQueue::service() {
    if (servicing_)
        return; // the loop under way takes up what was added
    servicing_ = true;
    try {
        serviceLoop();
    } catch (...) {
        servicing_ = false;
        throw;
    }
    servicing_ = false;
    if (scheduler_)
        scheduler_(nextDue());
}

void SoundQueue::serviceLoop() {
    for (;;) {
        if (fireDueMarks())
            continue;
        if (!current_ && !startNext())
            return;
        if (end() - played() >= leadNow() && !current_->urgent())
            return; // enough waits to play
        bool more = false;
        std::exception_ptr error;
        // Counted apart from end(): a step that takes samples back and renders as many
        // again has still rendered.
        const std::int64_t before = everRendered();
        try {
            more = current_->step(*this);
        } catch (...) {
            error = std::current_exception();
        }
        idle_ = more && !error && everRendered() == before;
        handOver();
        if (!more)
            finishCurrent();
        if (error && errorHandler_)
            errorHandler_(error);
        if (idle_)
            return; // nothing to render until something happens
    }
}

bool SoundQueue::fireDueMarks() {
    if (marks_.empty() || marks_.front().at > played())
        return false;
    Mark mark = std::move(marks_.front());
    marks_.pop_front();
    if (mark.job) {
        if (mark.job->exclusive)
            barrier_ = false;
        end(mark.job, JobEnd::Played);
    } else {
        mark.effect();
    }
    return true;
}

bool SoundQueue::startNext() {
    if (jobs_.empty() || barrier_)
        return false;
    // A run starts once everything before it has played and shown what it shows.
    if (jobs_.front()->exclusive && (played() < end() || !marks_.empty()))
        return false;
    current_ = std::move(jobs_.front());
    jobs_.pop_front();
    idle_ = false;
    current_->started(end());
    return true;
}

void SoundQueue::finishCurrent() {
    SoundJob* job = current_.get();
    if (job->exclusive)
        barrier_ = true;
    finishing_.push_back(std::move(current_));
    marks_.push_back({end(), {}, job});
}

void SoundQueue::halting(const std::function<void()>& work) {
    // While jobs hear of their end the clock stands where the sound stopped, before the
    // fade cleared what was queued, and what they show shows at once.
    const std::int64_t heard = played();
    const bool servicing = std::exchange(servicing_, true);
    const bool stopping = std::exchange(stopping_, true);
    frozen_ = heard;
    work();
    stopping_ = stopping;
    servicing_ = servicing;
}

void SoundQueue::remove(const std::function<bool(const SoundJob&)>& which, JobEnd how,
                        bool dropEffects) {
    auto picked = [&](const std::unique_ptr<SoundJob>& j) { return j && which(*j); };
    if (!dropEffects && !picked(current_) && std::none_of(jobs_.begin(), jobs_.end(), picked) &&
        std::none_of(finishing_.begin(), finishing_.end(), picked))
        return;
    halting([&] {
        // Oldest first: a run's own end restores the window before waiting keys are typed.
        std::vector<std::unique_ptr<SoundJob>> removed;
        for (auto it = finishing_.begin(); it != finishing_.end();) {
            if (!picked(*it)) {
                ++it;
                continue;
            }
            SoundJob* job = it->get();
            std::erase_if(marks_, [job](const Mark& m) { return m.job == job; });
            if (job->exclusive)
                barrier_ = false; // it was the run the others waited for
            removed.push_back(std::move(*it));
            it = finishing_.erase(it);
        }
        if (picked(current_))
            removed.push_back(std::move(current_));
        const bool sounding = !removed.empty();
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (picked(*it)) {
                removed.push_back(std::move(*it));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
        if (sounding || dropEffects) {
            device_.fadeOut();
            rendered_.clear();
        }
        if (dropEffects) {
            marks_.clear(); // what a sound never heard would have shown
            barrier_ = false;
        }
        for (auto& job : removed)
            job->ended(how);
    });
}

void SoundQueue::stopYielding() {
    remove([](const SoundJob& j) { return j.yields; }, JobEnd::Interrupted, false);
}

void SoundQueue::cancel(SoundJob* job) {
    remove([job](const SoundJob& j) { return &j == job; }, JobEnd::Stopped, false);
    service();
}

void SoundQueue::stop() {
    remove([](const SoundJob&) { return true; }, JobEnd::Stopped, true);
    service();
}

SoundQueue::Clock SoundQueue::timeFor(std::int64_t samples) const {
    const Clock t{std::max<std::int64_t>(samples, 0) * 1'000'000 / device_.sampleRate()};
    return std::max(t, kShortestWait);
}

std::optional<SoundQueue::Clock> SoundQueue::nextDue() {
    std::optional<Clock> due;
    const std::int64_t now = played();
    auto consider = [&](std::int64_t samples) {
        const Clock t = timeFor(samples);
        if (!due || t < *due)
            due = t;
    };
    if (!marks_.empty())
        consider(marks_.front().at - now);
    if (current_ && !idle_)
        consider(end() - now - leadNow() + 1);
    else if (!jobs_.empty() && !barrier_)
        consider(end() - now); // a run waits for what is before it
    return due;
}

} // namespace kelvo::audio
