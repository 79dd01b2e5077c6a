// A run of the main window (a transmission or a training run) as a job of the sound queue.
#include "transmission/run_job.h"

#include <utility>

namespace kelvo {

RunJob::RunJob(Steps steps, std::function<void()> over)
    : steps_(std::move(steps)), over_(std::move(over)) {
    exclusive = true;
}

bool RunJob::step(audio::SoundQueue&) {
    if (!begun_) {
        begun_ = true;
        if (!steps_.begin()) {
            begun_ = false;
            return false;
        }
    }
    return steps_.step();
}

void RunJob::ended(audio::JobEnd) {
    if (begun_)
        steps_.end();
    if (over_)
        over_();
}

} // namespace kelvo
