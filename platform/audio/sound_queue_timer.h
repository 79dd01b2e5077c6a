// Services a sound queue from the event loop: a single-shot timer set for when the
// queue is next due, and no timer at all while it is idle.
#pragma once

#include "audio/sound_queue.h"

#include <QObject>
#include <QTimer>

namespace kelvo::audio {

class SoundQueueTimer : public QObject {
public:
    explicit SoundQueueTimer(SoundQueue& queue, QObject* parent = nullptr);
    ~SoundQueueTimer() override;

private:
    SoundQueue& queue_;
    QTimer timer_;
};

} // namespace kelvo::audio
