// The trainer's window at work: click-to-sound latency, the walk of a long text, and how
// soon input is handled while a run sounds.
#include "gui/quon.h"

#include "audio/null_sink.h"
#include "audio/recording_sink.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using namespace kelvo;
using Clock = std::chrono::steady_clock;

// Notes when the first samples of a sound reach it; keeps no samples.
class TimingSink : public audio::RecordingSink {
public:
    TimingSink() { setKeepSamples(false); }
    std::optional<Clock::time_point> first;

protected:
    void write(std::span<const audio::Sample> samples) override {
        if (!first)
            first = Clock::now();
        RecordingSink::write(samples);
    }
};

// Receives the synthetic events and notes how long each waited.
class Probe : public QObject {
public:
    static constexpr QEvent::Type kType = QEvent::User;
    struct Stamped : QEvent {
        Stamped() : QEvent(kType), sent(Clock::now()) {}
        Clock::time_point sent;
    };
    std::vector<double> waitedMs;

protected:
    bool event(QEvent* e) override {
        if (e->type() != kType)
            return QObject::event(e);
        const auto sent = static_cast<Stamped*>(e)->sent;
        waitedMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        return true;
    }
};

// While a long transmission sounds in real time (a silent sink that keeps time), an event
// posted every 10 ms: how long it waits for the window to handle it. Once the window
// waited for the whole run.
void BM_InputWhileSounding(benchmark::State& state) {
    audio::NullSink sink;
    TFKelvo window(sink);
    window.show();
    window.REdit->setPlainText(QStringLiteral("paris paris ").repeated(40)); // minutes
    Probe probe;
    for (auto _ : state) {
        probe.waitedMs.clear();
        window.TransmitText();
        QTimer poster;
        poster.callOnTimeout([&] { QCoreApplication::postEvent(&probe, new Probe::Stamped); });
        poster.start(10);
        QEventLoop fiveSeconds; // the benchmark's own loop, as the program's main loop
        QTimer::singleShot(5000, &fiveSeconds, &QEventLoop::quit);
        fiveSeconds.exec();
        poster.stop();
        window.soundQueue().stop();
    }
    std::vector<double> waited = probe.waitedMs;
    std::sort(waited.begin(), waited.end());
    auto at = [&](double q) { return waited[static_cast<std::size_t>(q * (waited.size() - 1))]; };
    state.counters["events"] = static_cast<double>(waited.size());
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = waited.back();
}
BENCHMARK(BM_InputWhileSounding)->Unit(benchmark::kSecond)->Iterations(1);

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
