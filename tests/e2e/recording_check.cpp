// A recording of the trainer's sound, split into what each action sounded, and each
// part held against the timing model: lengths, pitch and clicks.
#include "recording_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace kelvo::e2e {

namespace {

constexpr double kSamplesPerMs = audio::kSampleRate / 1000.0;
// A tone's first and last half millisecond stay this far below its steady level:
// the rise and fall that keep keying free of clicks.
constexpr std::size_t kEdgeSamples = 24;
constexpr double kEdgeLevel = 0.05;
constexpr std::size_t kMaxFaults = 10;

double Ms(std::size_t samples) {
    return static_cast<double>(samples) / kSamplesPerMs;
}

std::string Format(const char* format, auto... args) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// The stretches around index i, for a message that shows where a run went wrong.
std::string Around(const std::vector<test::Stretch>& stretches, std::size_t i) {
    const std::size_t from = i > 6 ? i - 6 : 0;
    const std::size_t to = std::min(stretches.size(), i + 7);
    return (from > 0 ? "... " : "") +
           test::Describe(
               std::vector<test::Stretch>(stretches.begin() + static_cast<std::ptrdiff_t>(from),
                                          stretches.begin() + static_cast<std::ptrdiff_t>(to))) +
           (to < stretches.size() ? " ..." : "");
}

std::string Around(const std::vector<ExpectedStretch>& stretches, std::size_t i) {
    const std::size_t from = i > 6 ? i - 6 : 0;
    const std::size_t to = std::min(stretches.size(), i + 7);
    return (from > 0 ? "... " : "") +
           Describe(
               std::vector<ExpectedStretch>(stretches.begin() + static_cast<std::ptrdiff_t>(from),
                                            stretches.begin() + static_cast<std::ptrdiff_t>(to))) +
           (to < stretches.size() ? " ..." : "");
}

int PeakOf(std::span<const audio::Sample> samples) {
    int peak = 0;
    for (const audio::Sample s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

} // namespace

std::vector<audio::Sample> ReadRecording(const std::string& path, std::size_t fromByte) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the recording " + path);
    in.seekg(static_cast<std::streamoff>(fromByte - fromByte % sizeof(audio::Sample)));
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<audio::Sample> samples(bytes.size() / sizeof(audio::Sample));
    std::copy_n(bytes.data(), samples.size() * sizeof(audio::Sample),
                reinterpret_cast<char*>(samples.data()));
    return samples;
}

std::vector<Episode> SplitEpisodes(std::span<const audio::Sample> samples, std::size_t minPause) {
    std::vector<Episode> episodes;
    bool open = false;
    for (const test::Stretch& st : test::SplitTimeline(samples)) {
        if (st.tone && !open) {
            episodes.emplace_back();
            open = true;
        }
        if (!open)
            continue; // the silence before the first sound
        episodes.back().stretches.push_back(st);
        if (!st.tone && st.length >= minPause)
            open = false;
    }
    return episodes;
}

EpisodeReport CheckEpisode(std::span<const audio::Sample> samples, const Episode& episode,
                           const Expectation& expected) {
    EpisodeReport report;
    auto fault = [&](std::string text) {
        if (report.faults.size() < kMaxFaults)
            report.faults.push_back(std::move(text));
    };
    const std::vector<test::Stretch>& got = episode.stretches;
    const std::vector<ExpectedStretch>& want = expected.stretches;

    if (!episode.closed())
        fault("the recording ends before the sound does");
    if (got.size() != want.size()) {
        std::size_t i = 0;
        while (i < std::min(got.size(), want.size()) && got[i].tone == want[i].tone &&
               std::abs(Ms(got[i].length) - want[i].ms) <= kToleranceMs)
            ++i;
        fault(Format("%zu tones and silences instead of %zu; they part at number %zu:\n"
                     "    sounded: %s\n    model:   %s",
                     got.size(), want.size(), i + 1, Around(got, i).c_str(),
                     Around(want, i).c_str()));
    }

    // Lengths: every tone and gap inside the episode; the closing silence runs on into
    // the idle time after it, so it can only be too short.
    const std::size_t common = std::min(got.size(), want.size());
    for (std::size_t i = 0; i < common; ++i) {
        const double ms = Ms(got[i].length);
        const bool closing = i + 1 == want.size();
        if (got[i].tone != want[i].tone) {
            fault(Format("number %zu is a %s where the model has a %s:\n    sounded: %s\n"
                         "    model:   %s",
                         i + 1, got[i].tone ? "tone" : "silence", want[i].tone ? "tone" : "silence",
                         Around(got, i).c_str(), Around(want, i).c_str()));
            break;
        }
        if (closing) {
            if (ms < want[i].ms - kToleranceMs)
                fault(Format("the closing silence lasts %.2f ms, the model %d ms", ms, want[i].ms));
            continue;
        }
        const double deviation = std::abs(ms - want[i].ms);
        report.largestDeviationMs = std::max(report.largestDeviationMs, deviation);
        ++report.measured;
        if (deviation > kToleranceMs)
            fault(Format("%s number %zu lasts %.2f ms, the model %d ms:\n    sounded: %s\n"
                         "    model:   %s",
                         got[i].tone ? "tone" : "silence", i + 1, ms, want[i].ms,
                         Around(got, i).c_str(), Around(want, i).c_str()));
    }

    // Pitch, and the steady level and step of the longest tone.
    const test::Stretch* longest = nullptr;
    for (const test::Stretch& st : got) {
        if (!st.tone)
            continue;
        if (!longest || st.length > longest->length)
            longest = &st;
        if (Ms(st.length) < 20.0)
            continue; // too few periods for a fair figure
        const double f = test::MeasureFrequency(samples.subspan(st.begin, st.length));
        if (report.lowestFreq == 0.0 || f < report.lowestFreq)
            report.lowestFreq = f;
        report.highestFreq = std::max(report.highestFreq, f);
        if (std::abs(f - expected.toneFreq) > kFreqToleranceHz)
            fault(Format("the tone at %.1f ms into the episode sounds at %.1f Hz, not %d Hz",
                         Ms(st.begin - got.front().begin), f, expected.toneFreq));
    }
    if (!longest)
        return report;

    // Clicks: no step between neighbouring samples larger than the steadiest part of
    // the longest tone makes, and each tone rising from silence and falling back to it.
    // The steady level comes from the power, which one odd sample hardly moves; the
    // largest step of a sine of level A and frequency f is 2 A sin(pi f / rate).
    const std::size_t steadyBegin = longest->begin + longest->length / 4;
    const std::size_t steadyLength = longest->length / 2;
    double power = 0.0;
    for (const audio::Sample s : samples.subspan(steadyBegin, steadyLength))
        power += static_cast<double>(s) * s;
    const double steadyLevel = std::sqrt(2.0 * power / static_cast<double>(steadyLength));
    report.steadyStep = static_cast<int>(std::ceil(
        2.0 * steadyLevel * std::sin(std::numbers::pi * expected.toneFreq / audio::kSampleRate)));
    const std::size_t end = got.back().begin + got.back().length;
    report.largestStep = test::LargestStep(samples, got.front().begin, end);
    if (report.largestStep > report.steadyStep + 2)
        fault(Format("a click: a step of %d between neighbouring samples, a steady tone "
                     "steps at most %d",
                     report.largestStep, report.steadyStep));
    for (const test::Stretch& st : got) {
        if (!st.tone || st.length < 2 * kEdgeSamples)
            continue;
        const int rise = PeakOf(samples.subspan(st.begin, kEdgeSamples));
        const int fall = PeakOf(samples.subspan(st.begin + st.length - kEdgeSamples, kEdgeSamples));
        if (std::max(rise, fall) > kEdgeLevel * steadyLevel)
            fault(Format("the tone at %.1f ms into the episode starts or stops abruptly: "
                         "level %d within its first or last half millisecond, steady %.0f",
                         Ms(st.begin - got.front().begin), std::max(rise, fall), steadyLevel));
    }
    return report;
}

} // namespace kelvo::e2e
