// The sound of one call of the drill: keyed at its speed (PARIS timing) at its pitch, with
// the main window's tone shape, clean or through the band.
#pragma once

#include "audio/audio_sink.h"
#include "band/band_conditions.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvo::drill {

struct RenderedCall {
    std::vector<audio::Sample> samples;
    std::size_t soundEnd = 0; // where the last element ends (heard), in samples
};

// A short silence (or band noise) before the call and after it, so the learner hears the
// band before the call and a call's end is not cut.
inline constexpr int kLeadMs = 300, kTailMs = 300;

// band.on false: the clean tone. Otherwise the band as copy practice has it, seeded, the
// call keyed with exact lengths (the drill's speed is its score). The length is the same
// either way. Throws std::invalid_argument for a speed or rate not above 0.
RenderedCall RenderCall(std::string_view call, double wpm, int pitchHz, int sampleRate,
                        const band::BandConditions& band, std::uint64_t seed);

} // namespace kelvo::drill
