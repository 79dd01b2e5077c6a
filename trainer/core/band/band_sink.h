// A sink that puts the band's sound in place of the clean timeline's: the samples handed
// over only say how far the timeline has come; the wanted station is keyed by the marks a
// KeyingTap reports.
#pragma once

#include "audio/audio_sink.h"
#include "band/band_model.h"

#include <memory>
#include <vector>

namespace kelvo::band {

class BandSink : public audio::AudioSink {
public:
    BandSink(audio::AudioSink& out, std::unique_ptr<BandModel> model);

    // A mark of the wanted station, before its samples are handed over.
    void Key(const KeyedMark& mark) { model_->wanted().Key({mark}); }

    int sampleRate() const override { return out_.sampleRate(); }
    void play(std::span<const audio::Sample> samples) override;
    void fadeOut() override { out_.fadeOut(); }

protected:
    void write(std::span<const audio::Sample> samples) override;
    std::size_t pending() override { return 0; }

private:
    void Render(std::size_t n);

    audio::AudioSink& out_;
    std::unique_ptr<BandModel> model_;
    std::vector<audio::Sample> band_;
};

} // namespace kelvo::band
