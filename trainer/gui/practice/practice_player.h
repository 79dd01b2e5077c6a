// Plays a practice run through the window's sound queue, a group at a time.
#pragma once

#include "audio/sound_queue.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvo {

class PracticePlayer : public QObject {
    Q_OBJECT

public:
    enum class End { Finished, Stopped, Interrupted };

    // The next stretch of sound, or nothing when the run has no more.
    using NextPiece = std::function<std::optional<std::vector<audio::Sample>>()>;

    explicit PracticePlayer(audio::SoundQueue& queue, QObject* parent = nullptr);
    ~PracticePlayer() override;

    // Joins the queue: the run sounds once what the main window sounds has played, and
    // gives way to anything the main window sounds after it.
    void start(NextPiece next);
    // Ends the run at once: what sounds fades out, the rest is dropped.
    void stop();
    bool playing() const { return job_ != nullptr; }

    // Samples of the run that have sounded so far (or until it ended).
    std::int64_t playedSamples() const;

signals:
    void ended(kelvo::PracticePlayer::End how);

private:
    class Job;

    audio::SoundQueue& queue_;
    Job* job_ = nullptr; // owned by the queue while the run lasts
    NextPiece next_;
    std::optional<std::int64_t> start_; // the run's first sample on the timeline
    std::int64_t handed_ = 0;
    std::int64_t played_ = 0; // when the run ended
};

} // namespace kelvo
