// Copy practice on the air.
#include "practice/band_renderer.h"

#include "band/band_model.h"
#include "band/keying_style.h"
#include "band/other_station_texts.h"

namespace kelvo {

namespace {

// Plays a clean group through a band model whose position runs on from one group to the next. Each
// call varies the timing of the marks, moves them to the model's current position, keys them on
// the wanted station and then renders the sound. The two part numbers draw separate seeds for band
// and keying from one seed.
enum Part : std::uint64_t { kBand = 1, kKeying };

} // namespace

BandRenderer::BandRenderer(const band::BandConditions& conditions, int toneHz, int sampleRate,
                           std::uint64_t seed)
    : conditions_(conditions),
      model_(std::make_unique<band::BandModel>(
          band::SetupFor(conditions, toneHz, sampleRate,
                         band::RandomSource::PartSeed(seed, kBand)),
          band::OtherStationTexts(seed))),
      keying_(std::make_unique<band::RandomSource>(band::RandomSource::PartSeed(seed, kKeying))),
      sampleRate_(sampleRate) {}

BandRenderer::~BandRenderer() = default;

RenderedGroup BandRenderer::Render(const RenderedGroup& clean, double dotSamples) {
    const auto length = static_cast<std::int64_t>(clean.samples.size());
    const band::VariedKeying varied(clean.marks, length, conditions_.keying, dotSamples,
                                    sampleRate_, *keying_);
    const std::int64_t start = model_->position();
    band::Keying marks = varied.marks();
    // The varied marks count from the group's own start, the model from its running position, so a
    // mark at 100 with the model at 5000 is keyed at 5100.
    for (band::KeyedMark& mark : marks)
        mark.start += start;
    model_->wanted().Key(marks);

    RenderedGroup rendered;
    rendered.samples.resize(static_cast<std::size_t>(varied.length()));
    model_->Render(rendered.samples);
    // Heard through the receiver, each sign ends a look-ahead later than keyed.
    for (std::size_t end : clean.signEnds)
        rendered.signEnds.push_back(
            static_cast<std::size_t>(varied.Map(static_cast<std::int64_t>(end)) + model_->delay()));
    // These marks stay relative to the group's start and carry no receiver delay, unlike signEnds
    // above.
    rendered.marks = varied.marks();
    return rendered;
}

} // namespace kelvo
