// The main window's work on the sound queue that takes more than one step: its runs, and
// keys typed while a run sounds.
#pragma once

#include "audio/sound_queue.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kelvo {

// A transmission or a training run: begun when everything before it has played, stepped
// as the device needs more, and ended (the window restored) when its last sound has
// played or it was stopped.
class RunJob : public audio::SoundJob {
public:
    struct Steps {
        std::function<bool()> begin; // false: refused, nothing sounds
        std::function<bool()> step;  // false after the last
        std::function<void()> end;   // only when begun
    };
    // `over` runs once, however the job ended, begun or not.
    RunJob(Steps steps, std::function<void()> over);

    bool step(audio::SoundQueue& queue) override;
    void ended(audio::JobEnd how) override;

private:
    Steps steps_;
    std::function<void()> over_;
    bool begun_ = false;
};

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
