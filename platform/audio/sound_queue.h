// One ordered queue of everything a window sounds, played by the device while the
// window goes on: no code waits for the sound.
#pragma once

#include "audio/audio_sink.h"
#include "audio/sound_timeline.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kelvo::audio {

// How a job's sound came to its end.
enum class JobEnd {
    Played,      // to its last sample
    Stopped,     // Escape, the window closing, or its owner asked
    Interrupted, // a later job took the device from a job that gives way
};

class SoundQueue;

// Work that sounds, rendered a step at a time onto the end of the timeline, so a long
// run is never rendered far ahead of what plays.
class SoundJob {
public:
    virtual ~SoundJob() = default;

    // The job becomes the one that renders; `at` is its first sample on the timeline.
    virtual void started(std::int64_t at) { (void)at; }
    // Renders the next piece (through the queue's timeline, or append()); false once
    // the job has no more. A step that renders nothing leaves the job waiting, without a
    // timer, until service() is called again.
    virtual bool step(SoundQueue& queue) = 0;
    // Called once: when the last sample has played, or at once when the job is stopped,
    // whether it had begun or still waited.
    virtual void ended(JobEnd how) { (void)how; }
    // How much the queue renders ahead while this job is current; nothing means the
    // queue's own lead. A live tone keeps a short one, so a key is heard at once.
    virtual std::optional<std::int64_t> lead() const { return std::nullopt; }
    // True when the job must render now though its lead is full: a live tone whose key
    // was let go while the tone was rendered ahead.
    virtual bool urgent() const { return false; }

    // A run reads and writes the window: it waits until everything before it has played,
    // and everything after it waits until it has played to its end.
    bool exclusive = false;
    // A job that gives way (a practice run) is stopped by any job added after it.
    bool yields = false;
};

class SoundQueue {
public:
    using Clock = std::chrono::microseconds;
    // Told when service() is due again; nothing means: not until something is added.
    using Scheduler = std::function<void(std::optional<Clock>)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    explicit SoundQueue(AudioSink& device);
    ~SoundQueue();
    SoundQueue(const SoundQueue&) = delete;
    SoundQueue& operator=(const SoundQueue&) = delete;

    // Joins the end of the queue. The first step is taken at once when nothing is ahead,
    // so a click sounds without delay.
    void add(std::unique_ptr<SoundJob> job);
    // A one-step action: runs in its turn, rendering what it sounds.
    void add(std::function<void()> action);

    // Stops the job, whether it sounds or waits: what sounds fades out.
    void cancel(SoundJob* job);
    // Everything stops: the sounding element fades over a tone's edge, the queue empties,
    // and every job hears of its end.
    void stop();

    // Where jobs render: a tone or silence, or the wave player.
    SoundTimeline& timeline() { return timeline_; }
    // Renders samples made elsewhere (a practice run's).
    void append(std::span<const Sample> samples);
    // Takes back up to `most` of the latest samples, as far as the device has not taken
    // them and no effect waits on them, and renders `refill`'s in their place, as
    // AudioSink::replaceTail does; returns how many were taken back. For the job that
    // renders now.
    std::int64_t replaceTail(std::int64_t most, const AudioSink::Refill& refill);
    // Runs `effect` when the audio clock reaches the present end of the timeline: what a
    // sound shows (a picture, a character written) shows when it is heard.
    void atEnd(std::function<void()> effect);

    // Samples on the timeline, and of those, the ones the device has played.
    std::int64_t end() const { return handed_ + static_cast<std::int64_t>(rendered_.size()); }
    std::int64_t played() const;
    // True while anything waits, sounds, or has an effect to come.
    bool busy() const { return current_ || !jobs_.empty() || !marks_.empty(); }
    // True while a job waits for its turn behind the current one.
    bool waiting() const { return !jobs_.empty(); }
    int sampleRate() const { return device_.sampleRate(); }
    AudioSink& device() { return device_; }

    // Does what is due: effects whose time has come, and steps while less than the
    // lead waits to play. Called by the scheduler's timer.
    void service();

    void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }
    // An error out of a step ends that job (as played to where it got).
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

    // How much is rendered ahead of what plays: enough for a stalled window or a long
    // device period, as the device granted it.
    std::int64_t lead() const;

private:
    // The lead that holds now: the current job's own, or the queue's.
    std::int64_t leadNow() const;

    struct Mark {
        std::int64_t at;
        std::function<void()> effect;
        SoundJob* job = nullptr; // its end, when set
    };

    void serviceLoop();
    bool fireDueMarks();
    bool startNext();
    void finishCurrent();
    void handOver();
    void end(SoundJob* job, JobEnd how);
    void stopYielding();
    // Takes the jobs `which` picks out of the queue, whether they sound, wait or have yet to
    // play to their end; what sounds fades; each hears of its end as `how`. With
    // `dropEffects`, what any sound would still have shown is dropped too.
    void remove(const std::function<bool(const SoundJob&)>& which, JobEnd how,
                bool dropEffects);
    void halting(const std::function<void()>& work);
    std::optional<Clock> nextDue();
    std::int64_t everRendered() const {
        return everHanded_ + static_cast<std::int64_t>(rendered_.size());
    }
    Clock timeFor(std::int64_t samples) const;

    AudioSink& device_;
    // The timeline renders here; what it renders is handed to the device after each step.
    class Capture;
    std::unique_ptr<Capture> capture_;
    SoundTimeline timeline_;
    std::vector<Sample>& rendered_;
    std::int64_t handed_ = 0;
    std::int64_t everHanded_ = 0; // never less for samples taken back
    std::deque<std::unique_ptr<SoundJob>> jobs_;
    std::unique_ptr<SoundJob> current_;
    std::vector<std::unique_ptr<SoundJob>> finishing_; // rendered, waiting for their end
    std::deque<Mark> marks_;                            // in timeline order
    bool barrier_ = false; // a run has not yet played to its end
    bool servicing_ = false;
    bool idle_ = false; // the current job's last step rendered nothing: it waits for input
    bool stopping_ = false;
    std::int64_t frozen_ = 0; // the clock while jobs hear of a stop
    Scheduler scheduler_;
    ErrorHandler errorHandler_;
};

} // namespace kelvo::audio
