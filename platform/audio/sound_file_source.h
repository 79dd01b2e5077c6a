// Reading a sound file (WAV, FLAC, Ogg, MP3 and whatever else libsndfile reads) as mono.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kelvo::audio {

inline constexpr int kLowestReadRate = 8000, kHighestReadRate = 192000;

// A file read block by block, so that hours of sound need not be held at once.
class SoundFileReader {
public:
    // Throws std::runtime_error "Cannot open file "PATH". reason" when it cannot be opened,
    // is no sound file libsndfile knows, or has a rate outside kLowestReadRate..
    // kHighestReadRate.
    explicit SoundFileReader(const std::string& path);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int sampleRate() const { return sampleRate_; }
    // The next block: mono, the channels' mean, full scale at ±1; empty at the end. Valid
    // until the next call. Throws as the constructor does when the file fails to read.
    std::span<const float> Next();

private:
    struct File;
    std::unique_ptr<File> file_;
    std::string path_;
    int sampleRate_ = 0;
    std::vector<float> frames_, mono_;
};

struct SoundFileSamples {
    std::vector<float> samples; // mono: the channels' mean, full scale at ±1
    int sampleRate = 0;
};

// The whole file, with SoundFileReader's errors.
SoundFileSamples ReadSoundFile(const std::string& path);

} // namespace kelvo::audio
