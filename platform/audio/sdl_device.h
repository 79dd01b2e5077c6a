// The real sound device, reached through SDL2.
#pragma once

#include "audio/audio_device.h"

#include <cstdint>

namespace kelvo::audio {

class SdlDevice : public AudioDevice {
public:
    // Throws std::runtime_error with SDL's reason when SDL's sound cannot start.
    SdlDevice();
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    int open(int sampleRate, int periodSamples, std::string& error) override;
    void close() override;
    bool queue(std::span<const Sample> samples, std::string& error) override;
    std::size_t queued() override;
    void clear() override;
    void lock() override;
    void unlock() override;
    bool lost() override;
    bool mayCloseWhenIdle() override;

private:
    std::uint32_t device_ = 0;
};

} // namespace kelvo::audio
