// Keyings made for sending-practice tests: a text keyed at a speed, each element varied.
#include "sending_fixture.h"

#include "sending/layout_signs.h"
#include "sending/timing_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::test {

// Makes keying and sound whose right reading is known beforehand. KeyText takes the ideal elements
// of a text and scales each length by a random stray and, from a chosen character on, a change of
// speed; ReadBack gives the text such keying should be read as. KeyedSound turns key edges into
// samples. Random values come from engines seeded by the caller, so a result can be repeated.
std::vector<KeyedElement> KeyText(std::u32string_view text, Layout layout, const Sender& sender) {
    std::mt19937 engine(sender.seed);
    std::uniform_real_distribution<double> stray(1.0 - sender.stray, 1.0 + sender.stray);
    std::vector<KeyedElement> elements = IdealElements(text, layout, sender.dot);
    std::size_t character = 0;
    for (KeyedElement& e : elements) {
        // Counted at the gap, so the gap before character changeAt is scaled already.
        character += e.kind == ElementKind::CharacterGap || e.kind == ElementKind::WordGap;
        const double factor = character >= sender.changeAt ? sender.changeFactor : 1.0;
        e.length =
            KeyTime{std::llround(static_cast<double>(e.length.count()) * factor * stray(engine))};
    }
    return elements;
}

std::u32string ReadBack(std::u32string_view text, Layout layout) {
    std::u32string out;
    for (char32_t c : text)
        if (c == U' ' || SignOf(c, layout))
            out += c == U' ' ? c : ReadBackAs(c, layout);
    return out;
}

std::vector<float> KeyedSound(const Keying& keying, KeyTime end, const ToneSound& tone) {
    auto sampleOf = [&](KeyTime t) {
        return static_cast<std::size_t>(
            std::llround(static_cast<double>(t.count()) * tone.rate / 1e6));
    };
    std::vector<float> samples(sampleOf(end), 0.0f);
    const double rise = 0.005 * tone.rate;
    // Edges go in pairs, down then up; a last edge without a partner makes no sound.
    for (std::size_t i = 0; i + 1 < keying.size(); i += 2) {
        const std::size_t from = sampleOf(keying[i].at);
        const std::size_t to = std::min(sampleOf(keying[i + 1].at), samples.size());
        for (std::size_t n = from; n < to; ++n) {
            const double in = static_cast<double>(n - from), out = static_cast<double>(to - n);
            // At 48 kHz the rise takes 240 samples. A mark under 10 ms never reaches full height.
            const double edge = std::min({1.0, in / rise, out / rise});
            const double shape = 0.5 - 0.5 * std::cos(std::numbers::pi * edge);
            samples[n] = static_cast<float>(
                tone.amplitude * shape *
                std::sin(2 * std::numbers::pi * tone.pitchHz * static_cast<double>(n) / tone.rate));
        }
    }
    if (tone.snrDb) {
        const double signal = static_cast<double>(tone.amplitude) * tone.amplitude / 2.0;
        const double inBand = signal / std::pow(10.0, *tone.snrDb / 10);
        std::mt19937 engine(tone.seed);
        // White noise spreads over rate / 2, but the S/N counts 2500 Hz of it: at 48 kHz the
        // variance is 24000 / 2500 = 9.6 times the in-band power.
        std::normal_distribution<double> noise(0.0, std::sqrt(inBand * (tone.rate / 2.0) / 2500.0));
        for (float& s : samples)
            s += static_cast<float>(noise(engine));
    }
    return samples;
}

} // namespace kelvo::test
