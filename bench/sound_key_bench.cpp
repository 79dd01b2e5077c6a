// A key heard through the sound input, as sending practice hears it: "PARIS" keyed again
// and again by an oscillator in noise 10 dB under the tone, fed in capture periods of 512
// samples (48 kHz) to the sound keying and a keying session, the session's clock moved to
// what has been heard after each, as the window does on its timer. Prints, per speed:
// - the latency of each character, in the sound's own time: from the end of its last mark
//   in the input to the sample after which the session shows it (its first mark's start
//   too); the window adds up to one timer tick (25 ms), the capture its period and the
//   device's buffer;
// - the processor time of the decoding, as a share of one core while listening.
// Usage: sound_key_bench [words, default 30]
#include "sending_fixture.h"

#include "sending/sound_keying.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kelvo;
using namespace std::chrono_literals;

constexpr int kRate = 48000;
constexpr std::size_t kPeriod = 512;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::size_t Letters(const std::u32string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char32_t c) { return c != U' '; }));
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

void Run(double wpm, int words) {
    std::u32string text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += U' ';
        text += U"PARIS";
    }
    const std::vector<KeyedElement> elements = test::KeyText(text, Layout::Lat, {DotOf(wpm)});
    const KeyTime lead = 2s;
    const Keying keying = KeyingOf(elements, lead);
    const std::vector<float> sound =
        test::KeyedSound(keying, keying.back().at + 2s, {kRate, 700, 0.3f, 10.0, 11});
    // Each character's first mark start and last mark end, in seconds of the sound.
    std::vector<std::pair<double, double>> characters;
    {
        std::size_t edge = 0;
        bool open = false;
        for (const KeyedElement& e : elements) {
            if (IsMark(e.kind)) {
                const double start = static_cast<double>(keying[edge].at.count()) / 1e6;
                const double end = static_cast<double>(keying[edge + 1].at.count()) / 1e6;
                if (!open)
                    characters.push_back({start, end});
                characters.back().second = end;
                open = true;
                edge += 2;
            } else if (e.kind != ElementKind::ElementGap) {
                open = false;
            }
        }
    }

    KeyingSession session({SendingKey::Sound, 20, false, Layout::Lat});
    SoundKeying listening(kRate, Layout::Lat, KeyTime{0});
    std::vector<double> shownAt;
    // Marks handed on with a start before the clock the session was already moved to: the
    // text may have shown a character closed too early meanwhile.
    int late = 0;
    std::size_t edges = 0;
    std::optional<KeyTime> clock;
    const double cpuBefore = ThreadSeconds();
    for (std::size_t at = 0; at < sound.size(); at += kPeriod) {
        const std::size_t n = std::min(kPeriod, sound.size() - at);
        listening.Feed(std::span(sound).subspan(at, n), session);
        for (; edges < session.keying().size(); ++edges)
            late += session.keying()[edges].down && clock && session.keying()[edges].at < *clock;
        if (const auto until = listening.HeardUntil()) {
            session.AdvanceTo(*until);
            clock = until;
        }
        const double now = static_cast<double>(at + n) / kRate;
        for (std::size_t shown = Letters(session.Text()); shownAt.size() < shown;)
            shownAt.push_back(now);
    }
    const double cpu = ThreadSeconds() - cpuBefore;
    const double seconds = static_cast<double>(sound.size()) / kRate;

    std::vector<double> fromEnd, fromStart;
    // The first character waits for the decoder's levels (1.5 s of sound from the tone's
    // start): it is left out of the figures and shown on its own.
    for (std::size_t i = 1; i < std::min(shownAt.size(), characters.size()); ++i) {
        fromEnd.push_back(1000 * (shownAt[i] - characters[i].second));
        fromStart.push_back(1000 * (shownAt[i] - characters[i].first));
    }
    const bool right = session.Text().substr(0, text.size()) == text;
    if (!right) {
        std::string shown;
        for (char32_t c : session.Text())
            shown += c < 128 ? static_cast<char>(c) : '?';
        std::fprintf(stderr, "%.0f WPM decoded as: %s\n", wpm, shown.c_str());
    }
    std::printf("| %.0f WPM (dot %.0f ms), %zu characters, decoded %s, %d marks late | %.0f / %.0f "
                "/ %.0f ms | "
                "%.0f / %.0f / %.0f ms | %.0f ms | %.2f %% |\n",
                wpm, 1200 / wpm, characters.size(), right ? "right" : "WRONG", late,
                Percentile(fromEnd, 0.5), Percentile(fromEnd, 0.9), Percentile(fromEnd, 1.0),
                Percentile(fromStart, 0.5), Percentile(fromStart, 0.9), Percentile(fromStart, 1.0),
                shownAt.empty() ? 0.0 : 1000 * (shownAt[0] - characters[0].second),
                100 * cpu / seconds);
}

} // namespace

int main(int argc, char** argv) {
    const int words = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::printf("| speed | last mark's end to shown: median / p90 / max | first mark's start to "
                "shown: median / p90 / max | first character | processor, one core |\n");
    std::printf("|---|---|---|---|---|\n");
    for (double wpm : {10.0, 15.0, 25.0, 35.0})
        Run(wpm, words);
    return 0;
}
