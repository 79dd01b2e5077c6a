// Random numbers for the band.
#include "band/random_source.h"

#include <cmath>

namespace kelvo::band {

namespace {

// Advances x in place, so repeated calls on one variable give successive values of its stream.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must lie in 1 to 63, since a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

RandomSource::RandomSource(std::uint64_t seed) {
    // Each pass moves seed on, so the four words differ and cannot all be zero, a state NextBits
    // would never leave.
    for (std::uint64_t& s : s_)
        s = SplitMix(seed);
}

std::uint64_t RandomSource::NextBits() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of these steps fixes the sequence a seed gives.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

double RandomSource::Uniform() {
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53, not 1.
    return static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}

double RandomSource::Gaussian() {
    // Each accepted pair yields two values, so every second call draws no new bits.
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    double u = 0, v = 0, s = 0;
    do {
        u = 2 * Uniform() - 1;
        v = 2 * Uniform() - 1;
        // Only points inside the unit circle count; zero would break the logarithm and the
        // division below.
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    spare_ = v * f;
    hasSpare_ = true;
    return u * f;
}

std::complex<float> RandomSource::ComplexGaussian() {
    // Each part carries half the power.
    const double re = Gaussian(), im = Gaussian();
    return {static_cast<float>(re * M_SQRT1_2), static_cast<float>(im * M_SQRT1_2)};
}

std::uint64_t RandomSource::PartSeed(std::uint64_t seed, std::uint64_t part) {
    std::uint64_t x = seed ^ (part * 0xd1b54a32d192ed03ULL);
    // Only the step of x matters here; the second output becomes the seed.
    SplitMix(x);
    return SplitMix(x);
}

} // namespace kelvo::band
