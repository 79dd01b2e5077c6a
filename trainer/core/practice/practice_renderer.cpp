// A practice run rendered group by group onto a timeline of its own, for streaming.
#include "practice/practice_renderer.h"

#include "audio/tone_shape.h"

#include <cmath>
#include <stdexcept>

namespace kelvo {

PracticeRenderer::PracticeRenderer(const KeyerState& keyer, const audio::WavePlayer& player,
                                   const PracticeSelection& selection, FarnsworthGaps gaps)
    : timeline_(sink_), tap_(timeline_, sink_), keyer_(tap_, timeline_.player()),
      selection_(selection), gaps_(gaps) {
    keyer_.state() = keyer;
    timeline_.player() = player;
}

void PracticeRenderer::MarkTap::Beep(int freq, int ms) {
    // The sink is cleared at every group's start, so its count is the place in the group.
    const auto count = [this] { return static_cast<std::int64_t>(sink_.sampleCount()); };
    const std::int64_t begin = count();
    const bool down = audio::IsAudible(freq, sink_.sampleRate()) ||
                      timeline_.player().mode() == audio::WavePlayer::Mode::Playing;
    timeline_.Beep(freq, ms);
    if (down && count() > begin)
        marks.push_back({begin, count() - begin});
}

void PracticeRenderer::AddSpacing(double samples) {
    spacingExact_ += samples;
    const auto target = static_cast<std::size_t>(std::llround(spacingExact_));
    if (target <= spacingDone_)
        return;
    // Between signs the wave player stands stopped, so spacing is plain silence.
    const std::vector<audio::Sample> silence(target - spacingDone_, 0);
    sink_.play(silence);
    spacingDone_ = target;
}

RenderedGroup PracticeRenderer::RenderGroup(std::u32string_view group) {
    sink_.clear();
    tap_.marks.clear();
    RenderedGroup rendered;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const auto sign = SelectionSign(selection_, group[i]);
        if (!sign)
            throw std::invalid_argument("no sign for a practice character");
        keyer_.PlaySign(*sign);
        rendered.signEnds.push_back(sink_.sampleCount() -
                                    static_cast<std::size_t>(keyer_.state().DashTime) *
                                        static_cast<std::size_t>(sampleRate()) / 1000);
        if (i + 1 < group.size())
            AddSpacing(gaps_.characterGap);
    }
    keyer_.CQClick();
    AddSpacing(gaps_.groupGap);
    rendered.samples = sink_.samples();
    rendered.marks = std::move(tap_.marks);
    return rendered;
}

} // namespace kelvo
