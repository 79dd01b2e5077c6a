// Reading a sound file as mono.
#include "audio/sound_file_source.h"

#include <sndfile.h>

#include <stdexcept>

namespace kelvo::audio {

namespace {

// Decodes through libsndfile a block at a time and averages each frame's channels into one sample.
// The constructor opens the file, checks its rate and channel count and sizes both buffers once;
// Next() then overwrites them in place on each call. ReadSoundFile() drives the same reader to its
// end and gathers the blocks.
constexpr sf_count_t kFrames = 16384;

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw std::runtime_error("Cannot open file \"" + path + "\". " + reason);
}

} // namespace

struct SoundFileReader::File {
    SNDFILE* handle = nullptr;
    int channels = 1;
    // A throw from the reader's constructor skips ~SoundFileReader() but still destroys file_, so
    // a file refused for its rate is closed here.
    ~File() {
        if (handle)
            sf_close(handle);
    }
};

SoundFileReader::SoundFileReader(const std::string& path)
    : file_(std::make_unique<File>()), path_(path) {
    SF_INFO info{};
    file_->handle = sf_open(path.c_str(), SFM_READ, &info);
    // With no handle to ask, libsndfile gives the reason for a failed open through a null one.
    if (!file_->handle)
        Fail(path, sf_strerror(nullptr));
    if (info.samplerate < kLowestReadRate || info.samplerate > kHighestReadRate)
        Fail(path, "Its sample rate, " + std::to_string(info.samplerate) + " Hz, is not from " +
                       std::to_string(kLowestReadRate) + " to " + std::to_string(kHighestReadRate) +
                       " Hz.");
    if (info.channels < 1)
        Fail(path, "It holds no sound.");
    sampleRate_ = info.samplerate;
    file_->channels = info.channels;
    // Room for interleaved frames: stereo needs 16384 * 2 = 32768 floats.
    frames_.resize(static_cast<std::size_t>(kFrames) * static_cast<std::size_t>(info.channels));
    mono_.resize(static_cast<std::size_t>(kFrames));
}

SoundFileReader::~SoundFileReader() = default;

std::span<const float> SoundFileReader::Next() {
    const sf_count_t n = sf_readf_float(file_->handle, frames_.data(), kFrames);
    // Zero frames can mean the end or a failed read; only the handle's error tells them apart.
    if (n <= 0) {
        if (sf_error(file_->handle) != SF_ERR_NO_ERROR)
            Fail(path_, sf_strerror(file_->handle));
        return {};
    }
    const auto channels = static_cast<std::size_t>(file_->channels);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        float sum = 0;
        // In stereo, frame 3 is the mean of frames_[6] and frames_[7].
        for (std::size_t c = 0; c < channels; ++c)
            sum += frames_[i * channels + c];
        mono_[i] = sum / static_cast<float>(channels);
    }
    return std::span<const float>(mono_).first(static_cast<std::size_t>(n));
}

SoundFileSamples ReadSoundFile(const std::string& path) {
    SoundFileReader reader(path);
    SoundFileSamples read;
    read.sampleRate = reader.sampleRate();
    for (auto block = reader.Next(); !block.empty(); block = reader.Next())
        read.samples.insert(read.samples.end(), block.begin(), block.end());
    return read;
}

} // namespace kelvo::audio
