// Measuring the band's sound.
#include "band_measure.h"

#include <cmath>
#include <numbers>

namespace kelvo::band::test {

std::vector<float> RenderAudio(const BandSetup& setup, const Keying& marks, std::size_t n) {
    // The callback ignores its index and returns one fixed text, so nothing but the marks varies
    // between calls made with the same setup.
    BandModel model(setup, [](std::size_t) { return std::u32string(U"CQ TEST DE DL2XY K"); });
    model.wanted().Key(marks);
    std::vector<float> audio(n);
    model.RenderAudio(audio);
    return audio;
}

// The range must hold at least one sample, since the sum is divided by to - from.
double Power(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return sum / static_cast<double>(to - from);
}

double Density(const std::vector<float>& x, double freq, int sampleRate, std::size_t segment) {
    std::vector<double> window(segment);
    double windowPower = 0;
    for (std::size_t i = 0; i < segment; ++i) {
        // Dividing by segment, not segment - 1, makes windows half a segment apart add up to 1 at
        // each sample when segment is even.
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                         static_cast<double>(segment));
        windowPower += window[i] * window[i];
    }
    const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi * freq / sampleRate);
    double sum = 0;
    std::size_t segments = 0;
    // x must hold at least one whole segment, or the mean divides by zero; a shorter rest at the
    // end is left out. 960000 samples in segments of 4800 give 955200 / 2400 + 1 = 399 segments.
    for (std::size_t start = 0; start + segment <= x.size(); start += segment / 2, ++segments) {
        std::complex<double> acc = 0, phasor = 1;
        for (std::size_t i = 0; i < segment; ++i) {
            acc += window[i] * static_cast<double>(x[start + i]) * phasor;
            phasor *= turn;
        }
        sum += std::norm(acc);
    }
    // Two-sided |X|^2 / (rate * sum w^2), doubled for one side.
    return 2 * sum / static_cast<double>(segments) / (sampleRate * windowPower);
}

} // namespace kelvo::band::test
