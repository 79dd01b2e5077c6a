// The real sound device, reached through SDL2.
#include "audio/sdl_sink.h"

#include "audio/null_sink.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace kelvo::audio {

SdlSink::SdlSink() {
    // Without this hint SDL takes over SIGINT and SIGTERM and the program can no
    // longer be ended from a terminal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(SDL_GetError());

    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDevicePeriod;
    SDL_AudioSpec have{};
    // Allowing only sample-count changes lets SDL convert to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error(reason);
    }
    periodSamples_ = have.samples;
    SDL_PauseAudioDevice(device_, 0);
}

SdlSink::~SdlSink() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSink::play(std::span<const Sample> samples) {
    if (!samples.empty())
        SDL_QueueAudio(device_, samples.data(),
                       static_cast<Uint32>(samples.size() * sizeof(Sample)));
    const Uint32 leadBytes = static_cast<Uint32>(periodSamples_ * kLeadPeriods) * sizeof(Sample);
    for (Uint32 queued = SDL_GetQueuedAudioSize(device_); queued > leadBytes;
         queued = SDL_GetQueuedAudioSize(device_)) {
        idle();
        const Uint32 aheadMs = (queued - leadBytes) / sizeof(Sample) * 1000 / kSampleRate;
        SDL_Delay(std::clamp<Uint32>(aheadMs, 1, 2));
    }
}

std::unique_ptr<AudioSink> OpenSoundDevice(const char* programName) {
    try {
        return std::make_unique<SdlSink>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: no sound device (%s); playing silently\n", programName, e.what());
        return std::make_unique<NullSink>();
    }
}

} // namespace kelvo::audio
