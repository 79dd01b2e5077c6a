// Keys typed while a run sounds, held in the sound queue until their turn.
#include "gui/window_jobs.h"

namespace kelvo {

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
