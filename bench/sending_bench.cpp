// Live keying's sidetone on the real sound device (SDL's driver of the environment): from
// a key going down to the first sample of its tone handed to the device, with the device
// period live keying was granted, and the processor time while keying and while idle.
// The queue is serviced when it asks to be, as the window's timer does.
//   sending_bench [presses]
#include "audio/live_tone.h"
#include "audio/sdl_device.h"
#include "audio/sdl_sink.h"
#include "audio/sound_queue.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace kelvo::audio;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Records when samples are first handed to the device after it is armed.
class TimedSink : public SdlSink {
public:
    using SdlSink::SdlSink;
    bool armed = false;
    Clock::time_point handed{};

protected:
    void write(std::span<const Sample> samples) override {
        SdlSink::write(samples);
        if (armed && !samples.empty()) {
            handed = Clock::now();
            armed = false;
        }
    }
};

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::atoi(argv[1]) : 200;
    SdlSink::Options options;
    options.idleClose = 0ms;
    TimedSink sink(std::make_unique<SdlDevice>(), options);
    SoundQueue queue(sink);
    std::optional<SoundQueue::Clock> due;
    queue.setScheduler([&](std::optional<SoundQueue::Clock> d) { due = d; });
    if (!std::getenv("KELVO_BENCH_USUAL_PERIOD"))
        sink.setLowLatency(true);
    const int period = sink.devicePeriod();
    // As the sending window: two periods ahead.
    auto tone = std::make_unique<LiveTone>(700, queue.sampleRate(), 2 * period);
    LiveTone* live = tone.get();
    queue.add(std::move(tone));

    const auto start = Clock::now();
    auto keyTime = [&] { return std::chrono::duration_cast<LiveTone::Time>(Clock::now() - start); };
    // Runs the queue's timer until `until`, as the event loop would.
    int wakeups = 0;
    auto serviceUntil = [&](Clock::time_point until) {
        for (;;) {
            const auto now = Clock::now();
            if (now >= until)
                return;
            auto wake = until;
            if (due)
                wake = std::min(wake, now + std::chrono::duration_cast<Clock::duration>(*due));
            std::this_thread::sleep_until(wake);
            if (due && Clock::now() >= wake) {
                ++wakeups;
                queue.service();
            }
        }
    };

    // A learner at about 20 WPM: marks of 60 or 180 ms, gaps of 60 or 180 ms.
    std::vector<double> latency;
    const double cpuBefore = ProcessorSeconds();
    const auto keyingStart = Clock::now();
    for (int i = 0; i < presses; ++i) {
        const auto mark = i % 3 == 0 ? 180ms : 60ms;
        const auto gap = i % 4 == 0 ? 180ms : 60ms;
        sink.armed = true;
        const auto down = Clock::now();
        live->key(true, keyTime());
        queue.service();
        if (!sink.armed)
            latency.push_back(std::chrono::duration<double, std::micro>(sink.handed - down).count());
        serviceUntil(Clock::now() + mark);
        live->key(false, keyTime());
        queue.service();
        serviceUntil(Clock::now() + gap);
    }
    const double keyingSeconds = std::chrono::duration<double>(Clock::now() - keyingStart).count();
    const double keyingCpu = ProcessorSeconds() - cpuBefore;

    serviceUntil(Clock::now() + 100ms); // the last fall
    wakeups = 0;
    const double idleBefore = ProcessorSeconds();
    serviceUntil(Clock::now() + 5s);
    const double idleCpu = ProcessorSeconds() - idleBefore;

    std::sort(latency.begin(), latency.end());
    auto at = [&](double q) {
        return latency.empty() ? 0.0 : latency[static_cast<std::size_t>(q * (latency.size() - 1))];
    };
    std::printf("| device period granted for live keying | %d samples (%.2f ms) |\n", period,
                period * 1000.0 / queue.sampleRate());
    std::printf("| key down to first tone sample handed to the device (%zu presses) | median %.0f µs, "
                "p99 %.0f µs, max %.0f µs (+ one device period) |\n",
                latency.size(), at(0.5), at(0.99), latency.empty() ? 0.0 : latency.back());
    std::printf("| processor while keying (%.0f s) | %.2f%% of one core |\n", keyingSeconds,
                100.0 * keyingCpu / keyingSeconds);
    // The rest is the SDL driver's own thread, which plays silence meanwhile.
    std::printf("| while nobody keys (5 s): queue wake-ups, processor | %d, %.3f%% of one core |\n",
                wakeups, 100.0 * idleCpu / 5.0);
    return latency.size() == static_cast<std::size_t>(presses) ? 0 : 1;
}
