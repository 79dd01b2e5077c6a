// A run of the main window (a transmission or a training run) as a job of the sound queue.
#pragma once

#include "audio/sound_queue.h"

#include <functional>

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

} // namespace kelvo
