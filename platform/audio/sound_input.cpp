// The sound card's input, captured through SDL2.
#include "audio/sound_input.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

namespace kelvo::audio {

namespace {

// SDL's sound for as long as one of these lives; SDL counts the starts and stops.
class SdlAudio {
public:
    SdlAudio() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    ~SdlAudio() {
        if (ok_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

} // namespace

std::vector<std::string> SoundInputNames() {
    const SdlAudio sdl;
    std::vector<std::string> names;
    if (!sdl.ok())
        return names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1))
            names.emplace_back(name);
    return names;
}

SoundInput::SoundInput(const std::string& device) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("The sound system did not start: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(kPeriodSamples);
    want.callback = &SoundInput::Captured;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The device's own rate is taken as it is (the decoder hears any); SDL converts the
    // format and the channels.
    device_ =
        SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("The sound input could not be opened: " + why);
    }
    rate_ = have.freq;
    period_ = std::max<int>(1, have.samples);
    SDL_PauseAudioDevice(device_, 0);
}

SoundInput::~SoundInput() {
    // Closing waits for SDL's thread to leave the callback.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundInput::Captured(void* self, std::uint8_t* stream, int length) {
    auto& input = *static_cast<SoundInput*>(self);
    const auto now = std::chrono::steady_clock::now();
    const auto count = static_cast<std::size_t>(length) / sizeof(Sint16);
    const std::lock_guard lock(input.mutex_);
    if (!input.origin_) {
        // This period was heard over the time before it came, and the device's own buffer
        // of about one period before that.
        const double heard =
            static_cast<double>(count + static_cast<std::size_t>(input.period_)) / input.rate_;
        input.origin_ = now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(heard));
    }
    if (input.queue_.size() + count >
        static_cast<std::size_t>(kMostQueuedSeconds) * static_cast<std::size_t>(input.rate_)) {
        input.overrun_ = true;
        return;
    }
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    for (std::size_t i = 0; i < count; ++i)
        input.queue_.push_back(static_cast<float>(samples[i]) / 32768.0f);
}

void SoundInput::Take(std::vector<float>& out) {
    const std::lock_guard lock(mutex_);
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

std::optional<SoundCapture::TimePoint> SoundInput::origin() const {
    const std::lock_guard lock(mutex_);
    return origin_;
}

std::string SoundInput::failure() {
    {
        const std::lock_guard lock(mutex_);
        if (overrun_)
            return "kelvo fell behind the sound input: choose the input again to go on.";
    }
    // SDL stops a device that went away.
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
        return "The sound input went away: plug it in again, or choose another input.";
    return {};
}

} // namespace kelvo::audio
