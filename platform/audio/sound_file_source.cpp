// Reading a sound file as mono.
#include "audio/sound_file_source.h"

#include <sndfile.h>

#include <memory>
#include <stdexcept>

namespace kelvo::audio {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw std::runtime_error("Cannot open file \"" + path + "\". " + reason);
}

struct Closer {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

SoundFileSamples ReadSoundFile(const std::string& path) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, Closer> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
        Fail(path, sf_strerror(nullptr));
    if (info.samplerate < kLowestReadRate || info.samplerate > kHighestReadRate)
        Fail(path, "Its sample rate, " + std::to_string(info.samplerate) + " Hz, is not from " +
                       std::to_string(kLowestReadRate) + " to " + std::to_string(kHighestReadRate) +
                       " Hz.");
    if (info.channels < 1)
        Fail(path, "It holds no sound.");
    SoundFileSamples read;
    read.sampleRate = info.samplerate;
    const auto channels = static_cast<std::size_t>(info.channels);
    constexpr sf_count_t kFrames = 16384;
    std::vector<float> block(static_cast<std::size_t>(kFrames) * channels);
    for (;;) {
        const sf_count_t n = sf_readf_float(file.get(), block.data(), kFrames);
        if (n <= 0)
            break;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            float sum = 0;
            for (std::size_t c = 0; c < channels; ++c)
                sum += block[i * channels + c];
            read.samples.push_back(sum / static_cast<float>(channels));
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        Fail(path, sf_strerror(file.get()));
    return read;
}

} // namespace kelvo::audio
