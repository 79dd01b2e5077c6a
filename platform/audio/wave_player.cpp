// The wave player: a file's samples, a position and a mode, played on the timeline.
#include "audio/wave_player.h"

#include "audio/audio_sink.h"
#include "audio/tone_shape.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace kelvo::audio {

namespace {

std::runtime_error OpenError(const std::string& fileName, const std::string& reason) {
    return std::runtime_error("Cannot open file \"" + fileName + "\". " +
                              (reason.empty() ? std::string("Unknown error code") : reason));
}

} // namespace

std::vector<float> LoadWaveFile(const std::string& fileName) {
    // SDL's own message for a missing file names neither the file nor the cause well,
    // so the file is tried first to report the system's reason.
    if (std::FILE* f = std::fopen(fileName.c_str(), "rb"))
        std::fclose(f);
    else
        throw OpenError(fileName, std::strerror(errno));

    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 rawBytes = 0;
    SDL_ClearError();
    if (!SDL_LoadWAV(fileName.c_str(), &spec, &raw, &rawBytes))
        throw OpenError(fileName, SDL_GetError());
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(raw, SDL_FreeWAV);

    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1,
                          kSampleRate) < 0)
        throw OpenError(fileName, SDL_GetError());
    // SDL converts in one buffer whose length is an int: a file that would outgrow it (a
    // very long recording, or a header claiming a sample rate of a few hertz) is refused,
    // as SDL would write past the buffer's end.
    const std::size_t bufferBytes = static_cast<std::size_t>(rawBytes) * cvt.len_mult;
    if (bufferBytes > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw OpenError(fileName, std::strerror(EFBIG));
    std::vector<Uint8> buffer(bufferBytes);
    std::copy_n(raw, rawBytes, buffer.data()); // a file without samples has no buffer at all
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(rawBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
        throw OpenError(fileName, SDL_GetError());
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : rawBytes;

    std::vector<float> samples(bytes / sizeof(float));
    std::copy_n(buffer.data(), samples.size() * sizeof(float),
                reinterpret_cast<Uint8*>(samples.data()));
    for (float& s : samples)
        s *= 32768.0f; // back to 16-bit scale; the timeline clamps the one value past the top
    return samples;
}

void WavePlayer::Open() {
    samples_.clear();
    samples_.shrink_to_fit();
    position_ = 0;
    mode_ = Mode::NotOpen;
    samples_ = LoadWaveFile(fileName_);
    mode_ = Mode::Stopped;
}

void WavePlayer::requireOpen() const {
    if (!isOpen())
        throw std::runtime_error("No MCI device open");
}

void WavePlayer::Play() {
    requireOpen();
    if (position_ >= samples_.size())
        position_ = 0;
    mode_ = Mode::Playing;
}

void WavePlayer::Pause() {
    requireOpen();
    if (mode_ == Mode::Playing)
        mode_ = Mode::Paused;
    else if (mode_ == Mode::Paused)
        mode_ = Mode::Playing;
}

void WavePlayer::Stop() {
    requireOpen();
    mode_ = Mode::Stopped;
}

void WavePlayer::Previous() {
    requireOpen();
    position_ = 0;
    mode_ = Mode::Stopped;
}

std::size_t WavePlayer::pendingStretch(std::size_t count) const {
    if (mode_ != Mode::Playing)
        return 0;
    return std::min(count, samples_.size() - position_);
}

void WavePlayer::renderInto(std::span<float> out, std::size_t first, std::size_t stretch) {
    // Never past the samples held, whatever the caller was told before.
    const std::size_t count =
        std::min(out.size(), samples_.size() - std::min(position_, samples_.size()));
    for (std::size_t k = 0; k < count; ++k)
        out[k] += samples_[position_ + k] * Envelope(first + k, stretch);
    position_ += count;
    if (position_ >= samples_.size())
        mode_ = Mode::Stopped; // played to the end: stands stopped there
}

} // namespace kelvo::audio
