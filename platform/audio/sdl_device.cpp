// The real sound device, reached through SDL2.
#include "audio/sdl_device.h"

#include <SDL.h>

#include <stdexcept>
#include <string_view>

namespace kelvo::audio {

SdlDevice::SdlDevice() {
    // Without this hint SDL takes over SIGINT and SIGTERM and the program can no
    // longer be ended from a terminal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(SDL_GetError());
}

SdlDevice::~SdlDevice() {
    close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlDevice::open(int sampleRate, int periodSamples, std::string& error) {
    close();
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(periodSamples);
    SDL_AudioSpec have{};
    // Allowing only sample-count changes lets SDL convert to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        error = SDL_GetError();
        return 0;
    }
    SDL_PauseAudioDevice(device_, 0);
    return have.samples;
}

void SdlDevice::close() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    device_ = 0;
}

bool SdlDevice::queue(std::span<const Sample> samples, std::string& error) {
    if (SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes())) == 0)
        return true;
    error = SDL_GetError();
    return false;
}

std::size_t SdlDevice::queued() {
    return SDL_GetQueuedAudioSize(device_) / sizeof(Sample);
}

void SdlDevice::clear() {
    SDL_ClearQueuedAudio(device_);
}

void SdlDevice::lock() {
    SDL_LockAudioDevice(device_);
}

void SdlDevice::unlock() {
    SDL_UnlockAudioDevice(device_);
}

bool SdlDevice::lost() {
    // SDL stops a device that went away; ours are never stopped otherwise.
    return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

bool SdlDevice::mayCloseWhenIdle() {
    // SDL's disk driver writes a file that every opening starts anew.
    const char* driver = SDL_GetCurrentAudioDriver();
    return !driver || std::string_view(driver) != "disk";
}

} // namespace kelvo::audio
