// A practice run rendered group by group onto a timeline of its own, for streaming.
#pragma once

#include "band/keyed_mark.h"
#include "code/keyer.h"
#include "practice/farnsworth.h"
#include "practice/practice_lessons.h"

#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"
#include "audio/wave_player.h"

#include <string_view>
#include <vector>

namespace kelvo {

struct RenderedGroup {
    std::vector<audio::Sample> samples;
    std::vector<std::size_t> signEnds; // where each character's last element ends
    band::Keying marks;                // where the key is down, in order
};

class PracticeRenderer {
public:
    // The keyer's timing and device, and in sound-card mode the tone file, as the main
    // window has them; its own copies, so nothing of the main window moves.
    PracticeRenderer(const KeyerState& keyer, const audio::WavePlayer& player,
                     const PracticeSelection& selection, FarnsworthGaps gaps);
    // A run of groups of the set.
    PracticeRenderer(const KeyerState& keyer, const audio::WavePlayer& player, PracticeSet set,
                     FarnsworthGaps gaps)
        : PracticeRenderer(keyer, player, PracticeSelection{set, 0}, gaps) {}

    // The group's signs exactly as the main window sounds them, each with its closing
    // gap, then the word gap; Farnsworth spacing adds silence after each sign, rounded
    // from the running total so each gap is within a sample and no error builds up.
    // Throws as the keyer does ("No MCI device open").
    RenderedGroup RenderGroup(std::u32string_view group);

    int sampleRate() const { return sink_.sampleRate(); }
    // A dot's length in samples.
    double dotSamples() const { return keyer_.state().DotTime * sampleRate() / 1000.0; }

private:
    // Passes the keyer's beeps to the timeline and notes where the key is down: a tone, or
    // the tone file playing.
    class MarkTap : public audio::SpeakerOutput {
    public:
        MarkTap(audio::SoundTimeline& timeline, const audio::RecordingSink& sink)
            : timeline_(timeline), sink_(sink) {}
        void Beep(int freq, int ms) override;
        band::Keying marks; // from the group's start

    private:
        audio::SoundTimeline& timeline_;
        const audio::RecordingSink& sink_;
    };

    void AddSpacing(double samples);

    audio::RecordingSink sink_;
    audio::SoundTimeline timeline_;
    MarkTap tap_;
    Keyer keyer_;
    PracticeSelection selection_;
    FarnsworthGaps gaps_;
    double spacingExact_ = 0;
    std::size_t spacingDone_ = 0;
};

} // namespace kelvo
