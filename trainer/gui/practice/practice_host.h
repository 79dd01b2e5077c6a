// What the practice windows use of the main window: its sound queue, keyer and timeline,
// and itself as their parent. They sound through the main window's queue so that their
// runs and its signs never overlap, and take its tempo and tone.
#pragma once

#include "code/keyer.h"

#include "audio/sound_queue.h"
#include "audio/sound_timeline.h"

class QWidget;

namespace kelvo {

class PracticeHost {
public:
    virtual ~PracticeHost() = default;
    // The practice windows' parent; they are deleted with it.
    virtual QWidget& hostWindow() = 0;
    virtual Keyer& keyer() = 0;
    virtual audio::SoundTimeline& timeline() = 0;
    virtual audio::SoundQueue& soundQueue() = 0;
};

} // namespace kelvo
