// The analysis half of the end-to-end tests: finds the trainer's controls in a
// screenshot, waits for a sound to be over, and checks a whole recording.
//   kelvo_e2e_check locate SCREENSHOT.ppm
//   kelvo_e2e_check wait RECORDING FROM_BYTE TIMEOUT_SECONDS
//   kelvo_e2e_check begins RECORDING FROM_BYTE TIMEOUT_SECONDS
//   kelvo_e2e_check check RECORDING [--tone HZ] (--text DOT TEXT | --training DOT num|lat)...
//   kelvo_e2e_check ends RECORDING FROM_BYTE WITHIN_MS
//   kelvo_e2e_check keyed RECORDING FROM_BYTE DOT_MS SIGNS
#include "expected_timeline.h"
#include "recording_check.h"
#include "screenshot.h"

#include "audio/tone_shape.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kelvo;
using namespace kelvo::e2e;

namespace {

// No action sounds a silence this long in its middle (the longest is a sign gap with
// a word gap, 600 ms); the driver leaves at least a second between actions.
constexpr std::size_t kPause = audio::kSampleRate * 9 / 10;
constexpr std::size_t kQuietAfterSound = audio::kSampleRate;

int Usage() {
    std::fputs("usage: kelvo_e2e_check locate SCREENSHOT.ppm\n"
               "       kelvo_e2e_check wait RECORDING FROM_BYTE TIMEOUT_SECONDS\n"
               "       kelvo_e2e_check begins RECORDING FROM_BYTE TIMEOUT_SECONDS\n"
               "       kelvo_e2e_check check RECORDING [--tone HZ] "
               "(--text DOT TEXT | --training DOT num|lat)...\n"
               "       kelvo_e2e_check ends RECORDING FROM_BYTE WITHIN_MS\n"
               "       kelvo_e2e_check keyed RECORDING FROM_BYTE DOT_MS SIGNS\n",
               stderr);
    return 2;
}

int Locate(const std::string& path) {
    const Point origin = LocateClientArea(ReadPpm(path));
    std::printf("%d %d\n", origin.x, origin.y);
    return 0;
}

// Waits until the recording, from the offset on, has sounded and then been silent for
// a second, so the next action finds the trainer idle; with `begins`, only until it sounds.
// The file grows in real time.
int Wait(const std::string& path, std::size_t fromByte, int timeoutSeconds, bool begins = false) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(fromByte - fromByte % 2));
    std::size_t count = 0, lastSound = 0;
    bool sounded = false;
    std::string pending;
    char buffer[65536];
    while (Clock::now() < deadline) {
        in.clear(); // past the end of a growing file
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            pending.append(buffer, static_cast<std::size_t>(in.gcount()));
            std::size_t i = 0;
            for (; i + 1 < pending.size(); i += 2, ++count) {
                audio::Sample s;
                std::memcpy(&s, pending.data() + i, 2);
                if (s != 0) {
                    sounded = true;
                    lastSound = count;
                }
            }
            pending.erase(0, i);
        }
        if (sounded && (begins || count - lastSound > kQuietAfterSound))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "%s\n",
                 sounded ? "the sound did not end in time" : "nothing sounded in time");
    return 1;
}

// Checks that the sound stopped soon after a byte of the recording (where it stood when
// a stop was asked for) and that it ended without a click: no step between samples in
// its last tone larger than a steady 800 Hz tone makes. The stop may come while the run is
// between two tones: the last tone then ended before the stop, but no longer before it
// than the longest silence inside a run at the start-up tempo (a word gap after a sign).
int Ends(const std::string& path, std::size_t fromByte, int withinMs) {
    constexpr int kLongestSilenceMs = 450 + 150;
    const std::vector<audio::Sample> samples = ReadRecording(path);
    const std::size_t from = fromByte / 2;
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0)
            last = i;
    const double afterMs =
        (static_cast<double>(last) - static_cast<double>(from)) * 1000.0 / audio::kSampleRate;
    if (afterMs < -kLongestSilenceMs) {
        std::printf("the sound had ended %.1f ms before the stop, longer than any silence in "
                    "a run\n",
                    -afterMs);
        return 1;
    }
    int largestStep = 0;
    const std::size_t tail = audio::kSampleRate / 50; // the last 20 ms of sound
    for (std::size_t i = last > tail ? last - tail : 1; i <= last + 1 && i < samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    constexpr int kSteadyStep = 1700; // 16000 * 2 pi * 800 / 48000, rounded up
    std::printf("the sound ended %.1f ms %s the stop (allowed %d ms after); largest step in its "
                "last 20 ms %d (steady tone %d)\n",
                std::abs(afterMs), afterMs < 0 ? "before" : "after", withinMs, largestStep,
                kSteadyStep);
    return afterMs <= withinMs && largestStep <= kSteadyStep ? 0 : 1;
}

// Checks what an iambic keyer sounded from a byte of the recording on against its model:
// the signs ("." and "-") at the dot, each mark one or three dots and each gap one dot,
// every element and gap within kKeyerToleranceMs, and each tone the main window's tone of
// the same length, sample for sample (a rounding step apart at most).
int Keyed(const std::string& path, std::size_t fromByte, int dotMs, const std::string& signs) {
    constexpr double kKeyerToleranceMs = 0.1;
    constexpr int kTone = 800;
    const std::vector<audio::Sample> samples = ReadRecording(path, fromByte);
    std::vector<test::Stretch> tones;
    for (const test::Stretch& s : test::SplitTimeline(samples))
        if (s.tone)
            tones.push_back(s);
    std::printf("%zu tones keyed, %zu expected (%s at a dot of %d ms)\n", tones.size(),
                signs.size(), signs.c_str(), dotMs);
    if (tones.size() != signs.size())
        return 1;
    const std::size_t dot = test::SamplesOf(dotMs);
    auto ms = [](double samples) { return samples * 1000.0 / audio::kSampleRate; };
    double largest = 0.0;
    int largestSampleError = 0;
    std::ptrdiff_t previousStart = 0;
    std::size_t previousMark = 0;
    bool ok = true;
    for (std::size_t i = 0; i < signs.size(); ++i) {
        const std::size_t mark = signs[i] == '-' ? 3 * dot : dot;
        const std::vector<audio::Sample> model =
            audio::ToneSamples(mark, kTone, audio::kSampleRate);
        const test::Stretch heard = test::HeardSpan(model);
        // Where the element began on the recording, by where its model tone is first heard.
        const auto start =
            static_cast<std::ptrdiff_t>(tones[i].begin) - static_cast<std::ptrdiff_t>(heard.begin);
        const double lengthError =
            ms(std::abs(static_cast<double>(tones[i].length) - static_cast<double>(heard.length)));
        double gapError = 0.0;
        if (i > 0)
            gapError = ms(std::abs(static_cast<double>(start - previousStart) -
                                   static_cast<double>(previousMark + dot)));
        int sampleError = 0;
        for (std::size_t k = 0; k < mark; ++k) {
            const auto at = start + static_cast<std::ptrdiff_t>(k);
            const int got = at >= 0 && static_cast<std::size_t>(at) < samples.size()
                                ? samples[static_cast<std::size_t>(at)]
                                : 0;
            sampleError = std::max(sampleError, std::abs(got - model[k]));
        }
        const bool good =
            lengthError <= kKeyerToleranceMs && gapError <= kKeyerToleranceMs && sampleError <= 1;
        std::printf("%s %c: tone %.3f ms (model %.3f), gap before it off by %.3f ms, samples "
                    "off by %d at most\n",
                    good ? "ok  " : "FAIL", signs[i], ms(static_cast<double>(tones[i].length)),
                    ms(static_cast<double>(heard.length)), gapError, sampleError);
        ok = ok && good;
        largest = std::max({largest, lengthError, gapError});
        largestSampleError = std::max(largestSampleError, sampleError);
        previousStart = start;
        previousMark = mark;
    }
    std::printf("largest deviation from the keyer's model %.3f ms (allowed %.1f); largest "
                "sample difference from the main window's tone %d\n",
                largest, kKeyerToleranceMs, largestSampleError);
    return ok ? 0 : 1;
}

int Check(const std::string& path, const std::vector<std::string>& args) {
    std::vector<Expectation> expected;
    int tone = 800;
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto next = [&]() -> const std::string& {
            if (++i >= args.size())
                throw std::invalid_argument(args[i - 1] + " wants a value");
            return args[i];
        };
        if (args[i] == "--tone") {
            tone = std::stoi(next());
        } else if (args[i] == "--text" || args[i] == "--training") {
            const bool training = args[i] == "--training";
            Timing timing;
            timing.dotTime = std::stoi(next());
            const std::string& what = next();
            std::string text = what;
            if (training) {
                if (what != "num" && what != "lat")
                    throw std::invalid_argument("no training run " + what);
                text = FirstTrainingText(what == "num" ? TrainingKind::Num : TrainingKind::Lat);
            }
            expected.push_back({(training ? "training run " : "text '") + what +
                                    (training ? "" : "'") + " at dot " +
                                    std::to_string(timing.dotTime) + ", " + std::to_string(tone) +
                                    " Hz",
                                ExpectedTimeline(text, timing), tone});
        } else {
            throw std::invalid_argument("unknown argument " + args[i]);
        }
    }

    const std::vector<audio::Sample> samples = ReadRecording(path);
    const std::vector<Episode> episodes = SplitEpisodes(samples, kPause);
    std::printf("recording: %zu samples (%.1f s), %zu sounded episodes, %zu expected\n",
                samples.size(), static_cast<double>(samples.size()) / audio::kSampleRate,
                episodes.size(), expected.size());
    bool ok = episodes.size() == expected.size();
    if (!ok)
        for (std::size_t i = 0; i < episodes.size(); ++i)
            std::printf("  episode %zu at %.3f s: %s\n", i + 1,
                        static_cast<double>(episodes[i].stretches.front().begin) /
                            audio::kSampleRate,
                        test::Describe(episodes[i].stretches).substr(0, 160).c_str());
    double largest = 0.0;
    std::size_t measured = 0;
    for (std::size_t i = 0; i < std::min(episodes.size(), expected.size()); ++i) {
        const EpisodeReport r = CheckEpisode(samples, episodes[i], expected[i]);
        std::printf("%s %s: %zu lengths, largest deviation %.3f ms; %.1f to %.1f Hz; "
                    "largest step %d (steady %d)\n",
                    r.faults.empty() ? "ok  " : "FAIL", expected[i].name.c_str(), r.measured,
                    r.largestDeviationMs, r.lowestFreq, r.highestFreq, r.largestStep, r.steadyStep);
        for (const std::string& f : r.faults)
            std::printf("    %s\n", f.c_str());
        ok = ok && r.faults.empty();
        largest = std::max(largest, r.largestDeviationMs);
        measured += r.measured;
    }
    std::printf("largest timing deviation from the model: %.3f ms over %zu tones and gaps "
                "(allowed %.1f ms)\n",
                largest, measured, kToleranceMs);
    if (!ok)
        std::puts("Silences longer than the model, or tones cut by short silences, mean the "
                  "sound device ran dry:\nthe trainer handed it the next sound too late.");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "locate")
            return Locate(args[1]);
        if (args.size() == 4 && (args[0] == "wait" || args[0] == "begins"))
            return Wait(args[1], std::stoull(args[2]), std::stoi(args[3]), args[0] == "begins");
        if (args.size() == 4 && args[0] == "ends")
            return Ends(args[1], std::stoull(args[2]), std::stoi(args[3]));
        if (args.size() == 5 && args[0] == "keyed")
            return Keyed(args[1], std::stoull(args[2]), std::stoi(args[3]), args[4]);
        if (args.size() >= 2 && args[0] == "check")
            return Check(args[1], {args.begin() + 2, args.end()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvo_e2e_check: %s\n", e.what());
        return 1;
    }
    return Usage();
}
