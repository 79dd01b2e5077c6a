// A sink that puts the band's sound in place of the clean timeline's.
#include "band/band_sink.h"

namespace kelvo::band {

BandSink::BandSink(audio::AudioSink& out, std::unique_ptr<BandModel> model)
    : out_(out), model_(std::move(model)) {}

void BandSink::Render(std::size_t n) {
    band_.resize(n);
    model_->Render(band_);
}

void BandSink::play(std::span<const audio::Sample> samples) {
    Render(samples.size());
    out_.play(band_);
}

void BandSink::write(std::span<const audio::Sample> samples) {
    Render(samples.size());
    out_.stream(band_);
}

} // namespace kelvo::band
