// The main window's work on the sound queue that takes more than one step: its runs, and
// keys typed while a run sounds.
#include "gui/window_jobs.h"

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

HeldKeyJob::HeldKeyJob(const QKeyEvent& press, QWidget* target,
                       std::function<void(QKeyEvent&)> deliver)
    : press_(press.clone()), target_(target), deliver_(std::move(deliver)) {}

void HeldKeyJob::type() {
    if (!press_)
        return;
    const std::unique_ptr<QKeyEvent> press = std::move(press_);
    if (target_)
        deliver_(*press);
}

bool HeldKeyJob::step(audio::SoundQueue&) {
    type();
    return false;
}

void HeldKeyJob::ended(audio::JobEnd) {
    type();
}

} // namespace kelvo
