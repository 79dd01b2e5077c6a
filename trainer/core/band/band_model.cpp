// The band model.
#include "band/band_model.h"

#include "band/keying_style.h"
#include "band/text_keying.h"

#include "audio/tone_shape.h"

#include <algorithm>
#include <cmath>

namespace kelvo::band {

namespace {

// Each part of the band draws from its own stream of the seed.
enum Part : std::uint64_t { kNoise = 1, kStatic, kWanted, kDraw, kPauses, kOthers = 100 };

// Other stations keep this far ahead of what is rendered.
constexpr double kLookAheadSeconds = 2;
// Between two texts another station pauses 1 to 4 s, as stations do.
constexpr double kShortestPause = 1, kLongestPause = 4;

} // namespace

double BandModel::NoiseLevel(double snrDb, int sampleRate) {
    // The audio is the real part of the baseband turned up to the tone. The keyed tone
    // (magnitude 1) has a power of 1/2 there. The receiver's filter passes one sideband:
    // complex white noise of power P has P / rate per Hz around the tone, and half of
    // that, P / (2 rate), reaches the audio, P * 2500 / (2 rate) of it in 2500 Hz.
    // (Without the filter the other sideband's noise would double that.)
    const double snr = std::pow(10.0, snrDb / 10);
    return std::sqrt(sampleRate / (kSnrBandwidthHz * snr));
}

BandSetup SetupFor(const BandConditions& c, int toneHz, int sampleRate, std::uint64_t seed) {
    BandSetup setup;
    setup.toneHz = toneHz;
    setup.sampleRate = sampleRate;
    setup.seed = seed;
    setup.snrDb = c.snrDb;
    setup.qrn = c.qrn;
    setup.filterHz = c.filterHz;
    setup.wanted.chirpHz = c.keying.chirpHz;
    setup.wanted.clicks = c.keying.clicks;
    setup.wanted.fading = c.qsb;
    setup.wanted.fadingDepth = c.qsbDepth;
    RandomSource draw(RandomSource::PartSeed(seed, kDraw));
    for (int i = 0; i < c.qrm; ++i) {
        OtherStation other;
        // Callers sit near the pitch, some inside the filter and some outside it, at
        // levels around the wanted station's, and at their own speeds.
        const double side = draw.Uniform() < 0.5 ? -1 : 1;
        other.signal.offsetHz = side * draw.Uniform(100, 400);
        other.signal.levelDb = draw.Uniform(-10, 3);
        other.signal.fading = c.qsb;
        other.signal.fadingDepth = c.qsbDepth;
        // Flutter comes on polar paths: on about a third of the stations.
        if (c.qsb == Fading::Flutter && draw.Uniform() >= 1.0 / 3)
            other.signal.fading = Fading::Slow;
        other.wpm = draw.Uniform(14, 30);
        if (draw.Uniform() < 0.5) {
            other.keying.style = KeyingStyle::Human;
            other.keying.variation = 10;
        }
        other.firstSeconds = draw.Uniform(0, 3);
        setup.others.push_back(other);
    }
    return setup;
}

BandModel::BandModel(BandSetup setup, TextSource texts)
    : setup_(std::move(setup)), texts_(std::move(texts)),
      noise_(RandomSource::PartSeed(setup_.seed, kNoise)),
      pauses_(RandomSource::PartSeed(setup_.seed, kPauses)),
      wanted_(setup_.wanted, setup_.sampleRate, RandomSource::PartSeed(setup_.seed, kWanted)),
      receiver_(setup_.toneHz, setup_.filterHz, setup_.agc, setup_.sampleRate) {
    if (setup_.snrDb)
        noiseLevel_ = NoiseLevel(*setup_.snrDb, setup_.sampleRate);
    if (setup_.qrn != Static::Off)
        static_.emplace(setup_.qrn, noiseLevel_ > 0 ? noiseLevel_ : NoiseLevel(kMaxSnrDb, setup_.sampleRate),
                        setup_.sampleRate, RandomSource::PartSeed(setup_.seed, kStatic));
    for (std::size_t i = 0; i < setup_.others.size(); ++i)
        others_.emplace_back(setup_.others[i].signal, setup_.sampleRate,
                             RandomSource::PartSeed(setup_.seed, kOthers + i));
    baseband_.resize(kBlock);
    audio_.resize(kBlock);
}

void BandModel::KeyOthers(std::int64_t until) {
    if (!texts_)
        return;
    const int rate = setup_.sampleRate;
    for (std::size_t i = 0; i < others_.size(); ++i) {
        Station& station = others_[i];
        const OtherStation& other = setup_.others[i];
        while (station.keyedUntil() < until) {
            const std::int64_t start =
                station.keyedUntil() == 0
                    ? static_cast<std::int64_t>(other.firstSeconds * rate)
                    : station.keyedUntil() +
                          static_cast<std::int64_t>(pauses_.Uniform(kShortestPause, kLongestPause) * rate);
            std::int64_t end = 0;
            const Keying exact = TextKeying(texts_(i), other.wpm, rate, 0, &end);
            if (exact.empty())
                break; // nothing to send: it stays silent
            const VariedKeying varied(exact, end, other.keying, 1.2 / other.wpm * rate, rate,
                                      pauses_);
            Keying marks = varied.marks();
            for (KeyedMark& mark : marks)
                mark.start += start;
            station.Key(marks);
        }
    }
}

void BandModel::RenderAudio(std::span<float> out) {
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t n = std::min(kBlock, out.size() - done);
        const std::span<std::complex<float>> block(baseband_.data(), n);
        KeyOthers(position_ + static_cast<std::int64_t>(n) +
                  static_cast<std::int64_t>(kLookAheadSeconds * setup_.sampleRate));
        if (noiseLevel_ > 0)
            for (std::complex<float>& x : block)
                x = static_cast<float>(noiseLevel_) * noise_.ComplexGaussian();
        else
            std::fill(block.begin(), block.end(), std::complex<float>{});
        if (static_)
            static_->AddTo(block);
        wanted_.AddTo(block, position_);
        for (Station& other : others_)
            other.AddTo(block, position_);
        receiver_.Render(block, out.subspan(done, n), position_);
        position_ += static_cast<std::int64_t>(n);
        done += n;
    }
}

void BandModel::Render(std::span<audio::Sample> out) {
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t n = std::min(kBlock, out.size() - done);
        RenderAudio(std::span(audio_.data(), n));
        for (std::size_t i = 0; i < n; ++i)
            out[done + i] = audio::ToSample(SoftLimit(audio_[i]));
        done += n;
    }
}

} // namespace kelvo::band
