// Copy practice on the air.
#include "practice/band_renderer.h"

namespace kelvo {

namespace band {
class BandModel {};
}

BandRenderer::BandRenderer(const band::BandConditions& conditions, int, int, std::uint64_t)
    : conditions_(conditions) {}

BandRenderer::~BandRenderer() = default;

RenderedGroup BandRenderer::Render(const RenderedGroup& clean) {
    return clean; // the band model joins here
}

} // namespace kelvo
