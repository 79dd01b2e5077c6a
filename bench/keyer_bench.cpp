// How fast signs render onto the timeline, as a multiple of real time.
#include "code/code_book.h"
#include "code/keyer.h"

#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kelvo;

// Renders every sign of the code book in turn, with a word gap after each tenth.
void RenderSigns(benchmark::State& state, int soundCardMode) {
    audio::RecordingSink sink;
    sink.setKeepSamples(false);
    audio::SoundTimeline timeline(sink);
    Keyer keyer(timeline, timeline.player());
    keyer.SetStartupValues();
    keyer.state().SoundCardMode = soundCardMode;
    if (soundCardMode) {
        timeline.player().setFileName(KELVO_TONE_DIR "/ringin4.wav");
        timeline.player().Open();
    }
    const auto entries = CodeBook::Entries();
    std::size_t i = 0;
    for (auto _ : state) {
        keyer.PlaySign(entries[i % entries.size()].russianSign);
        if (++i % 10 == 0)
            keyer.CQClick();
    }
    const double seconds = double(sink.sampleCount()) / sink.sampleRate();
    state.counters["x_real_time"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsRate); // audio seconds per CPU second
}

void BM_PlaySignSpeaker(benchmark::State& state) {
    RenderSigns(state, 0);
}
void BM_PlaySignWavePlayer(benchmark::State& state) {
    RenderSigns(state, 1);
}

BENCHMARK(BM_PlaySignSpeaker);
BENCHMARK(BM_PlaySignWavePlayer);

} // namespace
