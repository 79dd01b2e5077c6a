// Exporting a text's Morse sound to a file: the transmission's walk on a timeline of its own.
#pragma once

#include "band/band_conditions.h"
#include "band/keying_tap.h"
#include "code/code_book.h"
#include "code/keyer.h"
#include "transmission/keyboard_actions.h"
#include "transmission/transmission.h"

#include "audio/sound_timeline.h"
#include "audio/wave_player.h"

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace kelvo {

// What the export sounds with: the window's keyer values and layout as they stand, and
// in sound-card mode its wave player (file samples and position).
struct ExportSettings {
    KeyerState keyer;
    Layout layout = Layout::Lat;
    std::optional<audio::WavePlayer> player;
    // On the air: the sound a receiver puts out under these conditions, from the seed.
    band::BandConditions band;
    std::uint64_t seed = 0;
};

// The start-up values with a tempo and a tone as the bars would set them in speaker mode.
ExportSettings StartupExportSettings(int tempoPosition, int tonePosition);

// Shared with the thread that runs an export: how far it got, and a request to stop.
struct ExportProgress {
    std::atomic<std::size_t> done{0};  // positions of the text walked
    std::atomic<std::size_t> total{0}; // positions in all
    std::atomic<bool> cancelled{false};
};

// Thrown out of an export that was cancelled.
struct ExportCancelled : std::runtime_error {
    ExportCancelled() : std::runtime_error("Export cancelled") {}
};

// Thrown for the text that Start refuses too: fewer than two characters.
struct ExportRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Sounds a text into a sink exactly as Start would sound it: the same table, the same
// sign buttons and word gaps, the same "#" rule; only the layout, the keyer and the
// text are the export's own copies, so the window is never touched.
class SoundExport : private KeyboardHost, private TransmissionHost {
public:
    // walkedText: the lines of the text, each followed by CR LF.
    // onMark: told where the key goes down, before it sounds.
    SoundExport(std::u32string walkedText, const ExportSettings& settings, audio::AudioSink& sink,
                ExportProgress* progress = nullptr, band::KeyingTap::Listener onMark = {});

    // Throws ExportRefused, ExportCancelled, or the error of a sign or of the sink.
    void Run();

private:
    // KeyboardHost
    Layout currentLayout() const override { return layout_; }
    void setSignPicture(const std::string&, Key, Layout) override {}
    std::optional<char32_t> lastEditorCharacter() const override;
    void emptyEditor() override { text_ = U"\r\n"; }
    // TransmissionHost
    std::size_t editorTextLength() const override { return text_.size() - 2; }
    const std::u32string& walkedText() override;
    void setLayout(Layout layout) override { layout_ = layout; }
    void runButton(Key key) override { actions_.Click(key); }
    void wordGap() override { keyer_.CQClick(); }
    void reportTooShort(const std::string& message) override;

    std::u32string text_;
    Layout layout_;
    audio::SoundTimeline timeline_;
    band::KeyingTap tap_;
    Keyer keyer_;
    KeyboardActions actions_;
    Transmission transmission_;
    ExportProgress* progress_;
    std::size_t walked_ = 0; // times the walk read the text: once for its length, once a position
};

// Exports the text into a sound file whose type its extension names (.wav, .flac, .ogg,
// .mp3), at `sampleRate`, clean or, with band conditions on, as a receiver hears it. The
// file appears under its name only when all went well.
void ExportSoundFile(std::u32string walkedText, const ExportSettings& settings,
                     const std::string& path, int sampleRate, ExportProgress* progress = nullptr);

} // namespace kelvo
