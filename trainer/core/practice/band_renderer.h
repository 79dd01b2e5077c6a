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
}

class BandRenderer {
public:
    // toneHz: the pitch the receiver is tuned to, the keyer's tone. The same seed gives
    // the same sound, sample for sample.
    BandRenderer(const band::BandConditions& conditions, int toneHz, int sampleRate,
                 std::uint64_t seed);
    ~BandRenderer();

    // The group as the band sounds it: its marks keyed in the conditions' style, the
    // band's sound in place of the clean samples, each sign's end moved with its marks.
    RenderedGroup Render(const RenderedGroup& clean);

private:
    band::BandConditions conditions_;
    std::unique_ptr<band::BandModel> model_;
};

} // namespace kelvo
