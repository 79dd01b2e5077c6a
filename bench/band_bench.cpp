// How fast the band model renders the busiest band, as a multiple of real time on one core:
// the wanted station and three others, noise, fast fading, heavy static, filter and AGC.
// A copy practice run on the air takes 1/(that multiple) of a core for its sound.
#include "band/band_model.h"
#include "band/other_station_texts.h"
#include "band/text_keying.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kelvo;

void BM_BusiestBand(benchmark::State& state) {
    band::BandConditions c;
    c.on = true;
    c.snrDb = 0;
    c.qsb = band::Fading::Fast;
    c.qrm = 3;
    c.qrn = band::Static::Heavy;
    band::BandModel model(band::SetupFor(c, 700, audio::kSampleRate, 1),
                          band::OtherStationTexts(1));
    std::vector<audio::Sample> out(audio::kSampleRate / 10);
    std::int64_t rendered = 0;
    for (auto _ : state) {
        // The wanted station keys on and on, as in a run of groups.
        if (model.wanted().keyedUntil() < model.position() + audio::kSampleRate)
            model.wanted().Key(band::TextKeying(U"PARIS PARIS ", 20, audio::kSampleRate,
                                                model.position() + audio::kSampleRate));
        model.Render(out);
        rendered += static_cast<std::int64_t>(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(rendered) / audio::kSampleRate, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BusiestBand)->Unit(benchmark::kMillisecond);

} // namespace
