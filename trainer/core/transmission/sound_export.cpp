// Exporting a text's Morse sound to a file: the transmission's walk on a timeline of its own.
#include "transmission/sound_export.h"

#include "band/band_sink.h"
#include "band/other_station_texts.h"

#include "audio/pipelined_sink.h"
#include "audio/recording_sink.h"
#include "audio/sound_file_sink.h"

namespace kelvo {

ExportSettings StartupExportSettings(int tempoPosition, int tonePosition) {
    audio::RecordingSink unused;
    audio::SoundTimeline timeline(unused);
    Keyer keyer(timeline, timeline.player());
    keyer.SetStartupValues();
    ExportSettings settings{keyer.state(), Layout::Lat, std::nullopt, {}, 0};
    settings.keyer.DotTime = tempoPosition; // SBTempoChange
    settings.keyer.ToneFreq = tonePosition; // SBToneChange in speaker mode
    settings.keyer.ShowSigns = 1;
    return settings;
}

SoundExport::SoundExport(std::u32string walkedText, const ExportSettings& settings,
                         audio::AudioSink& sink, ExportProgress* progress,
                         band::KeyingTap::Listener onMark)
    : text_(std::move(walkedText)), layout_(settings.layout), timeline_(sink),
      tap_(timeline_, std::move(onMark)), keyer_(tap_, timeline_.player()), actions_(keyer_, *this), transmission_(keyer_, *this),
      progress_(progress) {
    if (text_.size() < 2)
        text_ = U"\r\n"; // an empty text is one empty line
    keyer_.state() = settings.keyer;
    if (settings.player) {
        // The tone files are held at the timeline's usual rate only.
        if (sink.sampleRate() != audio::kSampleRate && settings.keyer.SoundCardMode != 0)
            throw std::invalid_argument("The tone file plays at 48000 Hz only");
        timeline_.player() = *settings.player;
    }
    if (progress_)
        progress_->total = text_.size();
}

void SoundExport::Run() {
    transmission_.TransmitText();
}

std::optional<char32_t> SoundExport::lastEditorCharacter() const {
    if (text_.size() <= 2)
        return std::nullopt;
    return text_[text_.size() - 3];
}

const std::u32string& SoundExport::walkedText() {
    if (progress_) {
        if (progress_->cancelled)
            throw ExportCancelled();
        progress_->done = walked_ > 0 ? walked_ - 1 : 0;
    }
    ++walked_;
    return text_;
}

void SoundExport::reportTooShort(const std::string& message) {
    throw ExportRefused(message);
}

void ExportSoundFile(std::u32string walkedText, const ExportSettings& settings,
                     const std::string& path, int sampleRate, ExportProgress* progress) {
    audio::SoundFileSink file(path, sampleRate);
    {
        // Encoding takes most of the time: it runs beside the rendering, on another core.
        audio::PipelinedSink encoder(file);
        if (settings.band.on) {
            band::BandSink onAir(encoder, std::make_unique<band::BandModel>(
                                              band::SetupFor(settings.band, settings.keyer.ToneFreq,
                                                             sampleRate, settings.seed),
                                              band::OtherStationTexts(settings.seed)));
            SoundExport(std::move(walkedText), settings, onAir, progress,
                        [&onAir](const band::KeyedMark& mark) { onAir.Key(mark); })
                .Run();
        } else {
            SoundExport(std::move(walkedText), settings, encoder, progress).Run();
        }
        encoder.finish();
    }
    if (progress && progress->cancelled)
        throw ExportCancelled(); // cancelled at the very end: still no file
    file.commit();
}

} // namespace kelvo
