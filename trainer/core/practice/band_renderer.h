// Copy practice on the air: each group keyed by the wanted station of a band model, through
// noise, fading, static and other stations, as a receiver puts it out.
#pragma once

#include "band/band_conditions.h"
#include "practice/practice_renderer.h"

#include <cstdint>
#include <memory>

namespace kelvo {

namespace band {
class BandModel;
class RandomSource;
} // namespace band

class BandRenderer {
public:
    // toneHz: the pitch the receiver is tuned to, the keyer's tone. The same seed gives
    // the same sound, sample for sample.
    BandRenderer(const band::BandConditions& conditions, int toneHz, int sampleRate,
                 std::uint64_t seed);
    ~BandRenderer();

    // The group as the band sounds it: its marks keyed in the conditions' style, the
    // band's sound in place of the clean samples, each sign's end moved with its marks.
    // dotSamples: the dot's length, which tells a bug's dots from its dashes.
    RenderedGroup Render(const RenderedGroup& clean, double dotSamples);

private:
    band::BandConditions conditions_;
    std::unique_ptr<band::BandModel> model_;
    std::unique_ptr<band::RandomSource> keying_;
    int sampleRate_;
};

} // namespace kelvo
