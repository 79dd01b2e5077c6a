// What the trainer should sound for a text or a training run, worked out from the
// timing model alone: tones and silences in milliseconds.
#include "expected_timeline.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <stdexcept>

namespace kelvo::e2e {

namespace {

// International Morse code, written out here on purpose: the trainer's own code book
// must not be the yardstick it is measured with.
constexpr std::array<std::string_view, 26> kLetters = {
    ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
    ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
    "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
constexpr std::array<std::string_view, 10> kDigits = {"-----", ".----", "..---", "...--", "....-",
                                                      ".....", "-....", "--...", "---..", "----."};

std::string_view SignOf(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isdigit(u))
        return kDigits[static_cast<std::size_t>(c - '0')];
    if (std::isalpha(u))
        return kLetters[static_cast<std::size_t>(std::toupper(u) - 'A')];
    throw std::invalid_argument(std::string("no sign for '") + c + "'");
}

void Add(std::vector<ExpectedStretch>& out, bool tone, int ms) {
    if (!tone && !out.empty() && !out.back().tone)
        out.back().ms += ms; // a word gap follows the sign gap
    else
        out.push_back({tone, ms});
}

} // namespace

std::vector<ExpectedStretch> ExpectedTimeline(std::string_view text, const Timing& timing) {
    std::vector<ExpectedStretch> out;
    for (const char c : text) {
        if (c == '\n' || c == '\r')
            continue;
        if (c == ' ') {
            Add(out, false, timing.wordGapTime);
            continue;
        }
        const std::string_view sign = SignOf(c);
        for (std::size_t i = 0; i < sign.size(); ++i) {
            Add(out, true, sign[i] == '.' ? timing.dotTime : timing.dashTime);
            Add(out, false, i + 1 < sign.size() ? timing.dotTime : timing.dashTime);
        }
    }
    return out;
}

std::string Describe(const std::vector<ExpectedStretch>& stretches) {
    std::string s;
    for (const ExpectedStretch& st : stretches) {
        if (!s.empty())
            s += ' ';
        s += (st.tone ? 't' : 's') + std::to_string(st.ms);
    }
    return s;
}

std::string FirstTrainingText(TrainingKind kind) {
    // The trainer's generator is never seeded, so the first run after start is known:
    // a linear congruential generator from 0, the upper half of state times range.
    const bool digits = kind == TrainingKind::Num;
    const std::uint32_t range = digits ? 58 : 91;
    const std::uint32_t first = digits ? '0' : 'A';
    const std::uint32_t last = digits ? '9' : 'Z';
    std::uint32_t seed = 0;
    auto draw = [&] {
        seed = seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * range) >> 32);
    };
    std::string text;
    for (int group = 0; group < 25; ++group) {
        for (int position = 0; position < 5; ++position) {
            std::uint32_t c = draw();
            for (int tries = 1; tries < 501 && (c < first || c > last); ++tries)
                c = draw();
            if (c >= first && c <= last)
                text += static_cast<char>(c);
        }
        text += ' ';
    }
    return text;
}

} // namespace kelvo::e2e
