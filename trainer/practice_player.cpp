// Streams a practice run to the shared sound device from a timer, without blocking.
#include "practice_player.h"

#include <algorithm>

namespace kelvo {

PracticePlayer::PracticePlayer(audio::AudioSink& sink, QObject* parent)
    : QObject(parent), sink_(sink) {
    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PracticePlayer::feed);
}

PracticePlayer::~PracticePlayer() {
    if (playing_)
        sink_.fadeOut();
    sink_.setStreamInterrupted(nullptr);
}

void PracticePlayer::start(NextPiece next) {
    if (playing_)
        stop();
    next_ = std::move(next);
    buffer_.clear();
    offset_ = 0;
    exhausted_ = false;
    handed_ = played_ = 0;
    playing_ = true;
    // The main window sounding takes the device: the practice then ends as stopped.
    // This is called inside the main window's own sounding, so only the state changes
    // here and the window hears of it when the event loop next runs.
    sink_.setStreamInterrupted([this] {
        if (!playing_)
            return;
        playing_ = false;
        timer_.stop();
        QMetaObject::invokeMethod(
            this, [this] { emit ended(End::Interrupted); }, Qt::QueuedConnection);
    });
    try {
        feed(); // the first piece renders here, so a device error shows before anything
    } catch (...) {
        playing_ = false;
        sink_.setStreamInterrupted(nullptr);
        throw;
    }
    if (playing_)
        timer_.start();
}

void PracticePlayer::stop() {
    if (!playing_)
        return;
    played_ = handed_ - static_cast<std::int64_t>(sink_.streamPending());
    sink_.fadeOut();
    finish(End::Stopped);
}

void PracticePlayer::finish(End how) {
    playing_ = false;
    timer_.stop();
    emit ended(how);
}

void PracticePlayer::feed() {
    if (!playing_)
        return;
    const std::size_t pending = sink_.streamPending();
    played_ = handed_ - static_cast<std::int64_t>(pending);
    std::size_t room = pending < kQueued ? kQueued - pending : 0;
    while (room > 0) {
        if (offset_ == buffer_.size()) {
            if (exhausted_)
                break;
            std::optional<std::vector<audio::Sample>> piece;
            try {
                piece = next_();
            } catch (...) {
                // Reported once by whoever called; the run ends here, and what was
                // handed over fades out.
                sink_.fadeOut();
                finish(End::Stopped);
                throw;
            }
            buffer_.clear();
            offset_ = 0;
            if (!piece) {
                exhausted_ = true;
                break;
            }
            buffer_ = std::move(*piece);
            continue;
        }
        const std::size_t n = std::min(room, buffer_.size() - offset_);
        sink_.stream(std::span(buffer_).subspan(offset_, n));
        offset_ += n;
        handed_ += static_cast<std::int64_t>(n);
        room -= n;
    }
    if (exhausted_ && offset_ == buffer_.size() && sink_.streamPending() == 0) {
        played_ = handed_;
        finish(End::Finished);
    }
}

} // namespace kelvo
