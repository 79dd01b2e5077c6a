// The receiver: its filter around the tone, its AGC, and the audio it puts out at the tone.
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "band/low_pass.h"

namespace kelvo::band {

// Automatic gain control as a receiver has it: it follows a rising signal at once and
// lets go slowly, so a strong station does not blast and the level between two elements
// stays. It hears the signal kLookAheadSeconds before the audio plays it (see Receiver),
// so the gain is down before a rise arrives and no element starts with a thump.
// liquid-dsp's AGC has a single loop bandwidth, not this attack and release, so the AGC is
// ours.
class Agc {
public:
    // floor: the weakest level the AGC raises to full output; weaker sounds stay weaker.
    Agc(int sampleRate, float floor);

    float Gain(float magnitude) {
        env_ += (magnitude > env_ ? attack_ : release_) * (magnitude - env_);
        return 1.0f / (env_ > floor_ ? env_ : floor_);
    }

    static constexpr double kAttackSeconds = 0.001;
    static constexpr double kReleaseSeconds = 0.3;

private:
    float attack_, release_, floor_;
    float env_;
};

class Receiver {
public:
    // filterHz: the filter's width, centred on the tone; 0 for none. Without the AGC, a
    // steady signal of magnitude 1 comes out at the tone's level (kToneLevel).
    Receiver(int toneHz, int filterHz, bool agc, int sampleRate);

    // Filters the baseband in place and puts the audio into out (same length), kDelay
    // samples later than the baseband. `first`: the place of baseband[0] on the band's
    // clock.
    void Render(std::span<std::complex<float>> baseband, std::span<float> out, std::int64_t first);

    // The AGC's look-ahead: about 5 ms, the time a rise takes, at any rate.
    static constexpr double kLookAheadSeconds = 0.005;
    int delay() const { return static_cast<int>(delayed_.size()); }

    // The filter's order: 6 poles keep a station 600 Hz off 45 dB down at 500 Hz width.
    static constexpr unsigned kFilterOrder = 6;
    // The AGC lifts sounds down to 20 dB below the wanted station's nominal level.
    static constexpr float kAgcFloor = 0.1f;

private:
    int tone_;
    int rate_;
    std::optional<LowPass> filter_;
    std::optional<Agc> agc_;
    std::vector<std::complex<float>> delayed_; // a ring of the last filtered samples
    std::size_t next_ = 0;
};

// Keeps loud peaks under full scale with a smooth knee instead of clipping them.
float SoftLimit(float sample);

} // namespace kelvo::band
