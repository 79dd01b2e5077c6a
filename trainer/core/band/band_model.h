// The band model: what a receiver tuned to the learner's tone puts out. Stations keyed by
// their marks, white noise at a stated S/N, fading, static, the receiver's filter and AGC;
// all drawn from one seed, so the same seed gives the same sound, sample for sample.
#pragma once

#include "audio/audio_sink.h"
#include "band/band_conditions.h"
#include "band/random_source.h"
#include "band/receiver.h"
#include "band/static_noise.h"
#include "band/station.h"

#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::band {

// Another station calling on the band: its signal, and how it sends its texts.
struct OtherStation {
    StationSignal signal;
    double wpm = 20;
    StationKeying keying;
    double firstSeconds = 0; // when it starts sending
};

struct BandSetup {
    int toneHz = 800;
    int sampleRate = audio::kSampleRate;
    std::uint64_t seed = 0;
    std::optional<double> snrDb = 10; // none: no noise at all
    Static qrn = Static::Off;
    int filterHz = kDefaultFilterHz; // 0: no filter
    bool agc = true;
    StationSignal wanted;
    std::vector<OtherStation> others;
};

// The setup the conditions describe: the wanted station on the tone at the reference level
// with the conditions' fading, chirp and clicks; the other stations near the tone with
// speeds, pitches and levels drawn from the seed.
BandSetup SetupFor(const BandConditions& conditions, int toneHz, int sampleRate,
                   std::uint64_t seed);

class BandModel {
public:
    // The next text another station sends; given the station's number.
    using TextSource = std::function<std::u32string(std::size_t station)>;

    explicit BandModel(BandSetup setup, TextSource texts = {});

    // The station the learner copies; key it ahead of rendering.
    Station& wanted() { return wanted_; }

    // The next samples as the receiver puts them out, at the tone's level, unlimited.
    void RenderAudio(std::span<float> out);
    // The same, kept under full scale and rounded to samples.
    void Render(std::span<audio::Sample> out);

    // Samples rendered so far: the place of the next one.
    std::int64_t position() const { return position_; }
    // How much later than keyed a station is heard: the receiver's look-ahead.
    int delay() const { return receiver_.delay(); }

    // The rms of the noise per sample (complex baseband, the wanted station's keyed
    // magnitude being 1): 2500 Hz of it carries the stated S/N's share.
    static double NoiseLevel(double snrDb, int sampleRate);

    // The longest stretch rendered at a time.
    static constexpr std::size_t kBlock = 1024;

private:
    void KeyOthers(std::int64_t until);

    BandSetup setup_;
    TextSource texts_;
    RandomSource noise_;
    RandomSource pauses_;
    double noiseLevel_ = 0;
    Station wanted_;
    std::vector<Station> others_;
    std::optional<StaticNoise> static_;
    Receiver receiver_;
    std::vector<std::complex<float>> baseband_;
    std::vector<float> audio_;
    std::int64_t position_ = 0;
};

} // namespace kelvo::band
