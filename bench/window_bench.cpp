// The trainer's window at work: click-to-sound latency and the walk of a long text.
#include "quon.h"

#include "audio/recording_sink.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

using namespace kelvo;
using Clock = std::chrono::steady_clock;

// Notes when the first samples of a sound reach it; keeps no samples.
class TimingSink : public audio::RecordingSink {
public:
    TimingSink() { setKeepSamples(false); }
    void play(std::span<const audio::Sample> samples) override {
        if (!first)
            first = Clock::now();
        RecordingSink::play(samples);
    }
    std::optional<Clock::time_point> first;
};

// From the mouse release on a key to its first samples handed to the device. The
// device adds at most one period (about 11 ms) on top of this.
void BM_ClickToFirstSample(benchmark::State& state) {
    TimingSink sink;
    TFKelvo window(sink);
    window.show();
    QPushButton* key = window.SignButton(Key::BA);
    for (auto _ : state) {
        sink.first.reset();
        const auto start = Clock::now();
        QTest::mouseClick(key, Qt::LeftButton);
        state.SetIterationTime(std::chrono::duration<double>(*sink.first - start).count());
    }
}
BENCHMARK(BM_ClickToFirstSample)->UseManualTime()->Unit(benchmark::kMicrosecond);

// "Start" on a text of n characters: the walk and the rendering of all its signs.
void BM_TransmitText(benchmark::State& state) {
    TimingSink sink;
    TFKelvo window(sink);
    window.show();
    const QString words = QStringLiteral("Морзе code 73, de RA3 / Привет мир! ");
    QString text;
    while (text.size() < state.range(0))
        text += words;
    text.truncate(static_cast<qsizetype>(state.range(0)));
    window.REdit->setPlainText(text);
    for (auto _ : state)
        window.TransmitText();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["x_real_time"] = benchmark::Counter(
        double(sink.sampleCount()) / sink.sampleRate(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TransmitText)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
