// A station on the band: an oscillator keyed by its marks, at its own pitch and level, with
// its own fading, chirp and clicks, as the receiver hears it around the tone (complex
// baseband: 0 Hz is the tone).
#pragma once

#include "band/band_conditions.h"
#include "band/fader.h"
#include "band/keyed_mark.h"

#include <complex>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace kelvo::band {

struct StationSignal {
    double offsetHz = 0; // its pitch less the tone
    double levelDb = 0;  // its power while keyed, against the wanted station's
    int chirpHz = 0;     // the pitch starts this far above and settles
    bool clicks = false; // hard edges instead of the raised-cosine ones
    Fading fading = Fading::Off;
    int fadingDepth = 100; // percent
};

class Station {
public:
    Station(const StationSignal& signal, int sampleRate, std::uint64_t seed);

    // Keys the marks after those given so far; each starts where the last one ended or
    // later (overlapping ones are cut).
    void Key(const Keying& marks);
    // The end of the last mark given; 0 before any.
    std::int64_t keyedUntil() const { return keyedUntil_; }

    // Adds the station's signal at samples [first, first + out.size()) of the band's
    // clock. Called for consecutive stretches.
    void AddTo(std::span<std::complex<float>> out, std::int64_t first);

    // How long the pitch takes to settle after a chirp's start (its time constant).
    static constexpr double kChirpSeconds = 0.010;

private:
    float EdgeGain(const KeyedMark& mark, std::int64_t at) const;

    StationSignal signal_;
    int rate_;
    float amplitude_;
    double step_; // radians per sample of the offset
    std::size_t ramp_;
    std::vector<float> rampShape_;
    std::optional<Fader> fader_;
    std::deque<KeyedMark> marks_;
    std::int64_t keyedUntil_ = 0;
    std::int64_t rendered_ = 0; // where the fader stands
};

} // namespace kelvo::band
