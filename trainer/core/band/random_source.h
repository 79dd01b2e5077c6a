// Random numbers for the band: the same seed gives the same numbers on every machine.
#pragma once

#include <complex>
#include <cstdint>

namespace kelvo::band {

// xoshiro256** seeded through splitmix64, with our own uniform and Gaussian draws: the
// standard library's distributions differ between its versions, and a seed must give the
// same sound everywhere.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed);

    std::uint64_t NextBits();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform in [low, high).
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // Standard normal (polar method).
    double Gaussian();
    // A complex Gaussian whose power E|z|^2 is 1.
    std::complex<float> ComplexGaussian();

    // A seed for a part of the band, derived from this source's seed and the part's
    // number, so each part draws from its own stream and adding one leaves the others.
    static std::uint64_t PartSeed(std::uint64_t seed, std::uint64_t part);

private:
    std::uint64_t s_[4];
    double spare_ = 0;
    bool hasSpare_ = false;
};

} // namespace kelvo::band
