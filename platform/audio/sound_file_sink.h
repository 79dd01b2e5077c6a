// A sink that encodes the timeline into a sound file (WAV, FLAC, Ogg Vorbis, MP3).
#pragma once

#include "audio/audio_sink.h"

#include <cstdint>
#include <memory>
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

// The rates MPEG audio knows; the other types take any rate.
inline constexpr int kMp3SampleRates[] = {8000,  11025, 12000, 16000, 22050,
                                          24000, 32000, 44100, 48000};
bool SoundFileTakesRate(SoundFileType type, int sampleRate);

class RemovedOnSignal;

// Writes the samples as they come, block by block, into an unnamed file in the target's
// folder (a hidden one with a short name where the file system has no unnamed files,
// removed on SIGINT, SIGTERM and SIGHUP); commit() puts it in place under the target's
// name. Until then, and after any failure, nothing is left under either name. A target
// that is a symbolic link is written through, and a replaced file keeps its rights; one
// the user may not write is not replaced.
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

    std::string path_;      // as given, for messages
    std::string target_;    // the file it stands for, symbolic links followed
    std::string temporary_; // the named file before the rename, if any
    std::unique_ptr<RemovedOnSignal> removed_;
    int rate_;
    int fd_ = -1;
    SNDFILE* file_ = nullptr;
    std::int64_t frames_ = 0;
};

} // namespace kelvo::audio
