// Plays a practice run through the window's sound queue, a group at a time.
#include "gui/practice/practice_player.h"

#include <algorithm>
#include <utility>

namespace kelvo {

// Feeds a run to the queue through a Job that the queue owns, while the player keeps a plain
// pointer to it. start() makes the Job, step() pulls pieces from the callback and counts the
// samples handed over, and ended() turns the queue's outcome into the player's signal. job_ also
// marks which Job is current: one that finds another pointer there, or null, neither sets the
// played count nor signals.
class PracticePlayer::Job : public audio::SoundJob {
public:
    explicit Job(PracticePlayer& player) : player_(player) {
        exclusive = true;
        yields = true;
    }
    ~Job() override {
        if (player_.job_ == this)
            player_.job_ = nullptr; // the queue went away first
    }

    void started(std::int64_t at) override { player_.start_ = at; }

    bool step(audio::SoundQueue& queue) override {
        // Only an empty optional ends the run; a piece without samples is a step like the others.
        std::optional<std::vector<audio::Sample>> piece = player_.next_();
        if (!piece)
            return false;
        queue.append(*piece);
        player_.handed_ += static_cast<std::int64_t>(piece->size());
        return true;
    }

    void ended(audio::JobEnd how) override {
        if (player_.job_ != this)
            return;
        // Worked out while job_ is still set, since playedSamples() otherwise returns the old
        // played_.
        player_.played_ = how == audio::JobEnd::Played ? player_.handed_ : player_.playedSamples();
        // Cleared before the signal, so a directly connected slot sees playing() as false and the
        // final sample count.
        player_.job_ = nullptr;
        switch (how) {
        case audio::JobEnd::Played:
            emit player_.ended(End::Finished);
            break;
        case audio::JobEnd::Stopped:
            emit player_.ended(End::Stopped);
            break;
        case audio::JobEnd::Interrupted:
            emit player_.ended(End::Interrupted);
            break;
        }
    }

private:
    PracticePlayer& player_;
};

PracticePlayer::PracticePlayer(audio::SoundQueue& queue, QObject* parent)
    : QObject(parent), queue_(queue) {}

PracticePlayer::~PracticePlayer() {
    if (job_) {
        Job* job = std::exchange(job_, nullptr); // no one is told any more
        queue_.cancel(job);
    }
}

void PracticePlayer::start(NextPiece next) {
    stop();
    next_ = std::move(next);
    start_.reset();
    handed_ = played_ = 0;
    auto job = std::make_unique<Job>(*this);
    // Taken before the move, which empties the unique_ptr, and before add(), so the Job is already
    // the current one when the queue gets it.
    job_ = job.get();
    queue_.add(std::move(job));
}

void PracticePlayer::stop() {
    if (job_)
        queue_.cancel(job_);
}

std::int64_t PracticePlayer::playedSamples() const {
    if (!job_)
        return played_;
    if (!start_)
        return 0;
    // The queue counts all its sound, so the run's start is taken off. With start 10000, played
    // 13000 and 2400 samples handed over, the result is 2400, not 3000.
    return std::clamp<std::int64_t>(queue_.played() - *start_, 0, handed_);
}

} // namespace kelvo
