// The first sign after the trainer has been idle: the sound device closed meanwhile, so
// the press before the click opens it again. Prints how long that opening takes and how
// long from the click to the first sample handed to the device, after 30 s of idleness
// (or the seconds given), with SDL's driver of the environment.
//   first_sign_bench [idle-seconds]
#include "audio/sdl_device.h"
#include "audio/sdl_sink.h"
#include "audio/sound_timeline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace kelvo::audio;
using Clock = std::chrono::steady_clock;

namespace {

// Records when the first samples of a play reach the device.
class TimedSink : public SdlSink {
public:
    using SdlSink::SdlSink;
    Clock::time_point firstWrite{};

protected:
    void write(std::span<const Sample> samples) override {
        SdlSink::write(samples);
        if (firstWrite == Clock::time_point{})
            firstWrite = Clock::now();
    }
};

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
    TimedSink sink(std::make_unique<SdlDevice>(), SdlSink::Options{});
    SoundTimeline timeline(sink);
    timeline.Beep(800, 50); // in use once, then left alone
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const bool closed = !sink.deviceOpen();

    const auto press = Clock::now();
    sink.prepare();
    const auto opened = Clock::now();
    sink.firstWrite = {};
    const auto click = Clock::now();
    timeline.Beep(800, 50);
    std::printf("| device closed after %d s idle | %s |\n", idleSeconds, closed ? "yes" : "no");
    std::printf("| press: device opened again | %.0f µs |\n", Micros(opened - press));
    std::printf("| click to first sample handed to the device | %.0f µs (+ one device period) |\n",
                Micros(sink.firstWrite - click));
}
