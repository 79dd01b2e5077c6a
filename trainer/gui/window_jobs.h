// Keys typed while a run sounds, held in the sound queue until their turn.
#pragma once

#include "audio/sound_queue.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kelvo {

// A key pressed in a widget while a run sounds: typed into it in its turn, after the run.
// Stopping the queue types it all the same: no typed character is lost.
class HeldKeyJob : public audio::SoundJob {
public:
    // `deliver` sends the copy of the press to the widget, `over` runs once it was.
    HeldKeyJob(const QKeyEvent& press, QWidget* target, std::function<void(QKeyEvent&)> deliver);

    bool step(audio::SoundQueue& queue) override;
    void ended(audio::JobEnd how) override;

private:
    void type();

    std::unique_ptr<QKeyEvent> press_;
    QPointer<QWidget> target_;
    std::function<void(QKeyEvent&)> deliver_;
};

} // namespace kelvo
