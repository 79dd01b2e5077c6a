// Sound brought down to the decoder's rate: the tone keeps its level, and what lies above
// the new rate does not fold onto it.
#include "decoding/decimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kelvo::decoding {
namespace {

// The amplitude of a tone of `hz` in the samples, by correlation.
double Amplitude(const std::vector<float>& x, int rate, double hz) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        re += x[i] * std::cos(phase);
        im += x[i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(x.size());
}

// Two seconds of a tone, handed on in uneven blocks as a file's reader would.
std::vector<float> Decimated(Decimator& d, int rate, double hz) {
    std::vector<float> in(static_cast<std::size_t>(2 * rate));
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    std::vector<float> out;
    for (std::size_t at = 0, block = 1; at < in.size(); at += block, block = block * 3 % 4099 + 1)
        d.Feed(std::span<const float>(in).subspan(at, std::min(block, in.size() - at)), out);
    return out;
}

TEST(DecimatorTest, KeepsTheToneAndStopsWhatWouldFoldOntoIt) {
    struct Case {
        int rate;
        int expectedRate;
    };
    for (const Case c : {Case{48000, 8000}, Case{44100, 8820}, Case{22050, 11025}, Case{11025, 11025},
                         Case{8000, 8000}, Case{192000, 8000}}) {
        SCOPED_TRACE(c.rate);
        Decimator d(c.rate, 8000);
        EXPECT_EQ(d.outputRate(), c.expectedRate);
        const std::vector<float> tone = Decimated(d, c.rate, 700);
        EXPECT_NEAR(static_cast<double>(tone.size()), 2.0 * c.expectedRate, 1.0);
        // The start holds the filter's delay: the level is measured after it.
        const std::vector<float> steady(tone.begin() + tone.size() / 4, tone.end());
        EXPECT_NEAR(Amplitude(steady, c.expectedRate, 700), 0.5, 0.01);
        if (c.expectedRate < c.rate) {
            // A tone 700 Hz short of the new rate would fold onto 700 Hz.
            Decimator again(c.rate, 8000);
            const std::vector<float> above = Decimated(again, c.rate, c.expectedRate - 700.0);
            const std::vector<float> rest(above.begin() + above.size() / 4, above.end());
            EXPECT_LT(Amplitude(rest, c.expectedRate, 700), 0.5 * 1e-3) << "less than 60 dB down";
        }
    }
}

} // namespace
} // namespace kelvo::decoding
