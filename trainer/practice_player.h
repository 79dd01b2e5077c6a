// Streams a practice run to the shared sound device from a timer, without blocking.
#pragma once

#include "audio/audio_sink.h"

#include <QObject>
#include <QTimer>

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

    explicit PracticePlayer(audio::AudioSink& sink, QObject* parent = nullptr);
    ~PracticePlayer() override;

    void start(NextPiece next);
    // Ends the run at once: what sounds fades out, the rest is dropped.
    void stop();
    bool playing() const { return playing_; }

    // Samples of the run that have sounded so far (or until it ended).
    std::int64_t playedSamples() const { return played_; }

    // What the device keeps queued: a few periods, so a late timer never leaves it dry.
    static constexpr std::size_t kQueued = static_cast<std::size_t>(audio::kDevicePeriod) * 8;
    static constexpr int kTickMs = 10;

signals:
    void ended(kelvo::PracticePlayer::End how);

private:
    void feed();
    void finish(End how);

    audio::AudioSink& sink_;
    QTimer timer_;
    NextPiece next_;
    std::vector<audio::Sample> buffer_; // rendered, not yet handed over
    std::size_t offset_ = 0;            // handed over of buffer_
    bool exhausted_ = false;            // no more pieces
    bool playing_ = false;
    std::int64_t handed_ = 0;
    std::int64_t played_ = 0;
};

} // namespace kelvo
