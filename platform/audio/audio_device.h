// The device layer a sound device sink plays through: SDL on a desktop, a fake in tests.
#pragma once

#include "audio/audio_sink.h"

#include <cstddef>
#include <span>
#include <string>

namespace kelvo::audio {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens the default device, mono 16 bit at the rate, running. Returns the samples
    // it takes at one time, or 0 with the reason in `error`.
    virtual int open(int sampleRate, int periodSamples, std::string& error) = 0;
    virtual void close() = 0;
    // Appends to the device's queue; false with the reason in `error`.
    virtual bool queue(std::span<const Sample> samples, std::string& error) = 0;
    // Samples queued that the device has not yet taken.
    virtual std::size_t queued() = 0;
    // Empties the queue. Between lock() and unlock() the device takes nothing.
    virtual void clear() = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // True once the device has gone away (a headset unplugged).
    virtual bool lost() = 0;
    // False for a device that must stay open, such as one writing a recording that
    // opening again would start afresh.
    virtual bool mayCloseWhenIdle() { return true; }
};

} // namespace kelvo::audio
