// A sink that encodes the timeline into a sound file (WAV, FLAC, Ogg Vorbis, MP3).
#pragma once

#include "audio/audio_sink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

typedef struct sf_private_tag SNDFILE;

namespace kelvo::audio {

enum class SoundFileType { Wav, Flac, Ogg, Mp3 };

inline constexpr const char* kUnknownSoundFileType =
    "Unknown sound file type: use .wav, .flac, .ogg or .mp3";

// The type a file name asks for by its extension, in any case; none for another one.
std::optional<SoundFileType> SoundFileTypeOf(std::string_view path);

// Writes the samples as they come, block by block, into a temporary file beside the
// target; commit() puts it in place under the target's name. Until then, and after
// any failure, nothing is left under either name.
class SoundFileSink : public AudioSink {
public:
    // Throws std::runtime_error "Cannot create file "%s". %s" with the reason.
    SoundFileSink(const std::string& path, int sampleRate);
    ~SoundFileSink() override;
    SoundFileSink(const SoundFileSink&) = delete;
    SoundFileSink& operator=(const SoundFileSink&) = delete;

    int sampleRate() const override { return rate_; }
    void fadeOut() override {} // nothing sounds

    // Finishes the encoding and renames the file into place. Throws as play() does.
    void commit();

    std::int64_t frames() const { return frames_; }

protected:
    // Encodes at once: play() never waits. Throws "Cannot write file "%s". %s".
    void write(std::span<const Sample> samples) override;
    std::size_t pending() override { return 0; }

private:
    [[noreturn]] void fail(const char* what, const std::string& reason);
    void discard();

    std::string path_;
    std::string temporary_;
    int rate_;
    int fd_ = -1;
    SNDFILE* file_ = nullptr;
    std::int64_t frames_ = 0;
};

} // namespace kelvo::audio
