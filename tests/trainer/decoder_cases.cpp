// Sound to decode and the measure of a decoding.
#include "decoder_cases.h"

#include "band/band_model.h"
#include "band/keying_style.h"
#include "band/random_source.h"
#include "band/text_keying.h"

#include "audio/tone_shape.h"

#include <algorithm>
#include <random>

namespace kelvo::decoding::test {

// The text, the keying variation and the band model all take their randomness from the one seed,
// so a failing case can be repeated from its seed.
Rendering RenderCase(const DecoderCase& c, std::uint64_t seed) {
    Rendering r;
    std::mt19937_64 draw(seed);
    const std::u32string alphabet = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < c.characters; ++i) {
        // Twelve characters give groups of 5, 5 and 2, with no space at either end.
        if (i > 0 && i % 5 == 0)
            r.text += U' ';
        r.text += alphabet[draw() % alphabet.size()];
    }
    const int rate = c.sampleRate;
    const auto lead = static_cast<std::int64_t>(0.5 * rate);
    std::int64_t end = 0;
    const band::Keying exact = band::TextKeying(r.text, c.wpm, rate, lead, &end);
    band::StationKeying keying;
    keying.style = c.human ? band::KeyingStyle::Human : band::KeyingStyle::Exact;
    keying.variation = 20;
    band::RandomSource random(seed ^ 0x5eedULL);
    // Half a second is added after the keying, matching the lead before it. The dot length is
    // passed in samples: at 20 wpm and 22050 Hz, 1.2 / 20 * 22050 = 1323.
    const band::VariedKeying varied(exact, end + rate / 2, keying, 1.2 / c.wpm * rate, rate, random);
    r.samples.assign(static_cast<std::size_t>(varied.length()), 0.0f);
    // Tests whether a ratio is given, not its value, so 0 dB still goes through the band model.
    // The fading setting has no effect on clean sound.
    if (!c.snrDb) {
        for (const band::KeyedMark& mark : varied.marks()) {
            const std::vector<audio::Sample> tone =
                audio::ToneSamples(static_cast<std::size_t>(mark.length), c.pitchHz, rate);
            for (std::size_t i = 0; i < tone.size(); ++i)
                r.samples[static_cast<std::size_t>(mark.start) + i] = tone[i] / 32768.0f;
        }
        r.marks = varied.marks();
        return r;
    }
    band::BandConditions conditions;
    conditions.on = true;
    conditions.snrDb = *c.snrDb;
    conditions.qsb = c.qsb ? band::Fading::Slow : band::Fading::Off;
    conditions.keying = keying;
    band::BandModel model(band::SetupFor(conditions, c.pitchHz, rate, seed));
    model.wanted().Key(varied.marks());
    model.RenderAudio(r.samples);
    r.marks = varied.marks();
    // The model's sound comes out later than it was keyed, so the starts are shifted to where each
    // mark is heard.
    for (band::KeyedMark& mark : r.marks)
        mark.start += model.delay();
    return r;
}

// Keeps a single row of the distance table. For "AB" and "AC" the row goes from 0 1 2 to 1 0 1 and
// then 2 1 1, so the result is 1.
std::size_t EditDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, as the next column needs it as its diagonal.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::u32string Characters(const std::u32string& text) {
    std::u32string kept;
    for (char32_t c : text)
        if (c != U' ' && c != U'\r' && c != U'\n')
            kept += c;
    return kept;
}

// The share can exceed 1: "A" decoded as "BCD" gives 3. An empty keyed text gives 0, which avoids
// dividing by zero.
double ErrorRate(const std::u32string& keyed, const std::u32string& decoded) {
    const std::u32string k = Characters(keyed);
    return k.empty() ? 0.0
                     : static_cast<double>(EditDistance(k, Characters(decoded))) /
                           static_cast<double>(k.size());
}

} // namespace kelvo::decoding::test
