// The sound of one call of the drill.
#include "drill/call_renderer.h"

#include "audio/tone_shape.h"
#include "band/band_model.h"
#include "band/other_station_texts.h"
#include "band/text_keying.h"

#include <algorithm>
#include <stdexcept>

namespace kelvo::drill {

namespace {

// Makes the samples of one call: silence, the keyed marks, silence again. RenderCall has the text
// keyed into marks whose positions already include the lead, sizes the buffer from the last mark,
// and then either copies a tone to each mark or lets the band model render the whole buffer.
std::size_t SamplesOf(int ms, int sampleRate) {
    return static_cast<std::size_t>(static_cast<std::int64_t>(ms) * sampleRate / 1000);
}

} // namespace

RenderedCall RenderCall(std::string_view call, double wpm, int pitchHz, int sampleRate,
                        const band::BandConditions& band, std::uint64_t seed) {
    // Written as a negation so that a speed that is not a number is refused too.
    if (!(wpm > 0) || sampleRate <= 0)
        throw std::invalid_argument("A call is keyed at a speed and a rate above 0.");
    // 300 ms at 8000 Hz are 300 * 8000 / 1000 = 2400 samples.
    const std::size_t lead = SamplesOf(kLeadMs, sampleRate);
    std::u32string text;
    // Read as unsigned char: a negative char would widen to a huge character code.
    for (unsigned char c : call)
        text += static_cast<char32_t>(c);
    const band::Keying marks =
        band::TextKeying(text, wpm, sampleRate, static_cast<std::int64_t>(lead));
    // A call that gives no marks ends where the lead does, leaving a buffer of lead and tail only.
    const std::size_t lastEnd = marks.empty() ? lead : static_cast<std::size_t>(marks.back().end());

    RenderedCall rendered;
    rendered.samples.assign(lastEnd + SamplesOf(kTailMs, sampleRate), 0);
    if (!band.on) {
        for (const band::KeyedMark& mark : marks) {
            const std::vector<audio::Sample> tone =
                audio::ToneSamples(static_cast<std::size_t>(mark.length), pitchHz, sampleRate);
            std::copy(tone.begin(), tone.end(),
                      rendered.samples.begin() + static_cast<std::ptrdiff_t>(mark.start));
        }
        rendered.soundEnd = lastEnd;
        return rendered;
    }
    band::BandModel model(band::SetupFor(band, pitchHz, sampleRate, seed),
                          band::OtherStationTexts(seed));
    // The marks must be keyed before Render, which fills the buffer in one go.
    model.wanted().Key(marks);
    // The buffer is not lengthened for the model's delay, so the end of the call moves into the
    // tail.
    model.Render(rendered.samples);
    // Heard through the receiver, the call ends a look-ahead later than keyed.
    rendered.soundEnd = lastEnd + static_cast<std::size_t>(model.delay());
    return rendered;
}

} // namespace kelvo::drill
