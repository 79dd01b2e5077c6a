// Services a sound queue from the event loop: a single-shot timer set for when the
// queue is next due, and no timer at all while it is idle.
#include "audio/sound_queue_timer.h"

#include <chrono>

namespace kelvo::audio {

SoundQueueTimer::SoundQueueTimer(SoundQueue& queue, QObject* parent)
    : QObject(parent), queue_(queue) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { queue_.service(); });
    queue_.setScheduler([this](std::optional<SoundQueue::Clock> due) {
        if (!due) {
            timer_.stop();
            return;
        }
        // Rounded up: a mark never fires before the clock has reached it.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*due);
        timer_.start(ms);
    });
}

SoundQueueTimer::~SoundQueueTimer() {
    queue_.setScheduler(nullptr);
}

} // namespace kelvo::audio
