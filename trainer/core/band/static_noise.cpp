// QRN: impulses and crashes.
#include "band/static_noise.h"

#include <cmath>

namespace kelvo::band {

namespace {

// Impulses of about 20 times the noise level. On 1 % of the samples, as measured on real
// bands, they would carry four times the noise's power and bury every signal the S/N
// figure promises; light static has them on 0.1 %, heavy on 0.4 %.
constexpr double kImpulseLevel = 20;
constexpr double kLightImpulses = 0.001, kHeavyImpulses = 0.004;
// A crash every 8 s on average in light static, every 2.5 s in heavy.
constexpr double kLightCrashSeconds = 8, kHeavyCrashSeconds = 2.5;
// A crash's peak lies between 10 dB below and 30 dB above the noise, and it lasts 0.1 to
// 1 s.
constexpr double kCrashLowDb = -10, kCrashHighDb = 30;
constexpr double kCrashShortest = 0.1, kCrashLongest = 1.0;

} // namespace

StaticNoise::StaticNoise(Static kind, double noiseLevel, int sampleRate, std::uint64_t seed)
    : random_(seed), noiseLevel_(noiseLevel), rate_(sampleRate),
      impulseChance_(kind == Static::Heavy   ? kHeavyImpulses
                     : kind == Static::Light ? kLightImpulses
                                             : 0),
      crashRate_(kind == Static::Off ? 0
                                     : 1 / ((kind == Static::Heavy ? kHeavyCrashSeconds
                                                                   : kLightCrashSeconds) *
                                            sampleRate)) {}

void StaticNoise::StartCrash() {
    const double seconds = random_.Uniform(kCrashShortest, kCrashLongest);
    crashLeft_ = static_cast<std::int64_t>(seconds * rate_);
    crashLevel_ = noiseLevel_ * std::pow(10.0, random_.Uniform(kCrashLowDb, kCrashHighDb) / 20);
    // Down by 40 dB at its end.
    crashDecay_ = std::exp(std::log(0.01) / static_cast<double>(crashLeft_));
}

void StaticNoise::AddTo(std::span<std::complex<float>> out) {
    if (impulseChance_ == 0)
        return;
    for (std::complex<float>& x : out) {
        if (crashLeft_ == 0 && random_.Uniform() < crashRate_)
            StartCrash();
        if (crashLeft_ > 0) {
            x += static_cast<float>(crashLevel_) * random_.ComplexGaussian();
            crashLevel_ *= crashDecay_;
            --crashLeft_;
        }
        if (random_.Uniform() < impulseChance_) {
            // A spike of random phase; its size varies as real static's does.
            const double size = kImpulseLevel * noiseLevel_ * (0.5 + random_.Uniform());
            x += std::polar(static_cast<float>(size),
                            static_cast<float>(2 * M_PI * random_.Uniform()));
        }
    }
}

} // namespace kelvo::band
