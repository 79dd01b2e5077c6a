// The band model, judged by measuring its sound.
#include "band/band_model.h"
#include "band/fader.h"
#include "band/keying_style.h"
#include "band/text_keying.h"
#include "band_measure.h"

#include "audio/tone_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::band {
namespace {

using test::Db;
using test::Density;
using test::Power;
using test::RenderAudio;

constexpr int kRate = 48000;
constexpr int kTone = 700;

// Key down for half a second, up for half a second, for `seconds`.
Keying HalfSecondMarks(int seconds) {
    Keying marks;
    for (int s = 0; s < seconds; ++s)
        marks.push_back({static_cast<std::int64_t>(s) * kRate, kRate / 2});
    return marks;
}

// The keyed signal's power: the mean over each mark, leaving out the edges and the
// filter's settling.
double KeyedPower(const std::vector<float>& signal, const Keying& marks) {
    const std::size_t settle = kRate / 20;
    double sum = 0;
    std::size_t n = 0;
    for (const KeyedMark& m : marks) {
        const auto from = static_cast<std::size_t>(m.start) + settle;
        const auto to = static_cast<std::size_t>(m.end()) - settle;
        sum += Power(signal, from, to) * static_cast<double>(to - from);
        n += to - from;
    }
    return sum / static_cast<double>(n);
}

BandSetup Measured(std::optional<double> snr) {
    BandSetup setup;
    setup.toneHz = kTone;
    setup.sampleRate = kRate;
    setup.seed = 7;
    setup.snrDb = snr;
    setup.agc = false; // the figures are stated before the AGC, as on a receiver's meter
    return setup;
}

// S/N is the keyed signal's power over the noise's in 2500 Hz, measured at the receiver's
// output: the signal as the difference of renderings with and without it from one seed,
// the noise's density beside the tone by Welch's method.
TEST(BandModel, theSignalToNoiseRatioIsTheOneSet) {
    const Keying marks = HalfSecondMarks(20);
    const std::size_t n = 20 * kRate;
    for (int snr = kMinSnrDb; snr <= kMaxSnrDb; snr += 5) {
        SCOPED_TRACE(snr);
        const std::vector<float> noise = RenderAudio(Measured(snr), {}, n);
        const std::vector<float> both = RenderAudio(Measured(snr), marks, n);
        std::vector<float> signal(n);
        for (std::size_t i = 0; i < n; ++i)
            signal[i] = both[i] - noise[i];
        double density = 0;
        for (int df = -40; df <= 40; df += 10)
            density += Density(noise, kTone + df, kRate, kRate / 10) / 9;
        const double measured = Db(KeyedPower(signal, marks) / (density * kSnrBandwidthHz));
        EXPECT_NEAR(measured, snr, 0.5);
        // The measured figure, for the report (--gtest_output).
        RecordProperty("measured at " + std::to_string(snr) + " dB", std::to_string(measured));
    }
}

// A station 600 Hz off the tone against one on it, through the 500 Hz filter.
TEST(BandModel, theFilterWeakensAStationFarOffTheTone) {
    const Keying marks = HalfSecondMarks(2);
    for (int tone : {500, 800, 1600})
        for (double offset : {-600.0, 600.0}) {
            SCOPED_TRACE(testing::Message() << tone << " Hz, " << offset);
            BandSetup on = Measured(std::nullopt);
            on.toneHz = tone;
            BandSetup off = on;
            off.wanted.offsetHz = offset;
            const double ratio = KeyedPower(RenderAudio(off, marks, 2 * kRate), marks) /
                                 KeyedPower(RenderAudio(on, marks, 2 * kRate), marks);
            EXPECT_LT(Db(ratio), -30);
            RecordProperty("tone " + std::to_string(tone) + " offset " +
                               std::to_string(static_cast<int>(offset)),
                           std::to_string(Db(ratio)));
        }
}

// The fading gain's statistics: Rayleigh's law for a full fade, a steady part for a partial
// one, and the half-power bandwidth of its spectrum, each within 20 % of the setting.
TEST(Fader, fadesAsRayleighsLawAtTheBandwidthSet) {
    struct Case {
        Fading kind;
        double depth;
    };
    for (const Case c : {Case{Fading::Slow, 1}, Case{Fading::Fast, 1}, Case{Fading::Flutter, 1},
                         Case{Fading::Fast, 0.5}}) {
        const double bandwidth = FadingBandwidthHz(c.kind);
        SCOPED_TRACE(testing::Message() << bandwidth << " Hz, depth " << c.depth);
        // Gains at 80 a bandwidth: over 10 000 fades, the figures settle to a few per cent.
        const auto rate = static_cast<int>(std::lround(80 * bandwidth));
        Fader fader(bandwidth, c.depth, rate, 11);
        constexpr std::size_t kN = 1 << 20;
        std::vector<std::complex<float>> g(kN);
        for (auto& x : g)
            x = fader.Next();
        double power = 0;
        std::complex<double> mean = 0;
        std::size_t deep = 0;
        for (const auto& x : g) {
            power += std::norm(x);
            mean += std::complex<double>(x);
            deep += std::norm(x) < 0.1;
        }
        power /= kN;
        mean /= static_cast<double>(kN);
        EXPECT_NEAR(power, 1.0, 0.2);
        const double steady = std::sqrt(1 - c.depth);
        EXPECT_NEAR(std::abs(mean), steady, 0.2 * std::max(steady, 0.1));
        if (c.depth == 1) { // Rayleigh: P(|g|^2 < 0.1) = 1 - exp(-0.1)
            EXPECT_NEAR(static_cast<double>(deep) / kN, 1 - std::exp(-0.1),
                        0.2 * (1 - std::exp(-0.1)));
        }
        // The fading part's spectrum (the steady part taken away): where it falls to half
        // of its level at 0 Hz, averaging both sides.
        std::vector<float> re(kN), im(kN);
        for (std::size_t i = 0; i < kN; ++i) {
            re[i] = static_cast<float>(g[i].real() - mean.real());
            im[i] = static_cast<float>(g[i].imag() - mean.imag());
        }
        const std::size_t segment = 4096;
        const auto density = [&](double f) {
            return Density(re, f, rate, segment) + Density(im, f, rate, segment);
        };
        const double atZero = density(0);
        // The spectrum falls from 0 Hz on: halve the way to the half-power point.
        double low = 0, high = 4 * bandwidth;
        for (int i = 0; i < 12; ++i) {
            const double mid = (low + high) / 2;
            (density(mid) >= atZero / 2 ? low : high) = mid;
        }
        EXPECT_NEAR(low, bandwidth, 0.2 * bandwidth);
        const std::string row = std::string(FadingName(c.kind)) + " depth " +
                                std::to_string(static_cast<int>(c.depth * 100));
        RecordProperty(row + ": power", std::to_string(power));
        RecordProperty(row + ": share below -10 dB", std::to_string(double(deep) / kN));
        RecordProperty(row + ": half-power bandwidth", std::to_string(low));
    }
}

// Through the whole model, a faded station keeps its mean power and drops into deep fades
// as often as Rayleigh's law has it: its keyed audio against the unfaded station's.
TEST(BandModel, aFadedStationKeepsItsPowerAndFadesAsRayleighs) {
    const std::size_t n = 240 * kRate; // 120 fades at 0.5 Hz
    const Keying down{{0, static_cast<std::int64_t>(n)}};
    BandSetup steady = Measured(std::nullopt);
    BandSetup faded = steady;
    faded.wanted.fading = Fading::Fast;
    const std::vector<float> a = RenderAudio(steady, down, n);
    const std::vector<float> b = RenderAudio(faded, down, n);
    const double reference = Power(a, kRate, n - kRate);
    EXPECT_NEAR(Power(b, kRate, n - kRate) / reference, 1.0, 0.2);
    // The share of 10 ms stretches more than 10 dB down: 1 - exp(-0.1) for Rayleigh.
    const std::size_t stretch = kRate / 100;
    std::size_t deep = 0, stretches = 0;
    for (std::size_t i = kRate; i + stretch < n - kRate; i += stretch, ++stretches)
        deep += Power(b, i, i + stretch) < 0.1 * reference;
    EXPECT_NEAR(static_cast<double>(deep) / static_cast<double>(stretches), 1 - std::exp(-0.1),
                0.2 * (1 - std::exp(-0.1)));
}

// The same seed gives the same sound; another seed another.
TEST(BandModel, aSeedGivesTheSameSoundSampleForSample) {
    BandConditions c;
    c.on = true;
    c.snrDb = 0;
    c.qsb = Fading::Fast;
    c.qrm = 3;
    c.qrn = Static::Heavy;
    const auto render = [&](std::uint64_t seed) {
        BandModel model(SetupFor(c, kTone, kRate, seed),
                        [](std::size_t) { return std::u32string(U"CQ DE DL2XY K"); });
        model.wanted().Key(HalfSecondMarks(3));
        std::vector<audio::Sample> out(3 * kRate);
        model.Render(out);
        return out;
    };
    const auto first = render(5);
    EXPECT_EQ(first, render(5));
    EXPECT_NE(first, render(6));
}

// How much of the sound is not a slowly changing tone: the residue of predicting each
// sample from the two before as a sine at the tone, at its largest, over the tone's level.
double ClickResidue(const std::vector<audio::Sample>& x) {
    const double c = 2 * std::cos(2 * std::numbers::pi * kTone / kRate);
    double most = 0;
    for (std::size_t i = 2; i < x.size(); ++i)
        most = std::max(most, std::abs(x[i] - c * x[i - 1] + x[i - 2]));
    return most / audio::kToneLevel;
}

// Keyed through fading, filter and AGC without noise, a station's edges and the AGC's
// level changes stay as smooth as the clean tone's; key clicks asked for are heard.
TEST(BandModel, makesNoClicksButTheOnesAskedFor) {
    std::int64_t end = 0;
    const Keying paris = TextKeying(U"PARIS PARIS", 20, kRate, kRate / 10, &end);
    const auto render = [&](bool clicks, Fading fading) {
        BandSetup setup;
        setup.toneHz = kTone;
        setup.snrDb.reset();
        setup.filterHz = 1000;
        setup.wanted.clicks = clicks;
        setup.wanted.fading = fading;
        BandModel model(setup);
        model.wanted().Key(paris);
        std::vector<audio::Sample> out(static_cast<std::size_t>(end));
        model.Render(out);
        return out;
    };
    // The clean tone's own residue, from its 5 ms edges.
    const double clean =
        ClickResidue(audio::ToneSamples(static_cast<std::size_t>(kRate / 20), kTone, kRate));
    for (Fading fading : {Fading::Off, Fading::Fast, Fading::Flutter}) {
        SCOPED_TRACE(FadingName(fading));
        // Measured: 1.0-1.1 times the clean tone's without clicks, 3-3.6 times with them
        // (the filter rounds hard edges off, as a receiver's does).
        EXPECT_LT(ClickResidue(render(false, fading)), 1.5 * clean);
        EXPECT_GT(ClickResidue(render(true, fading)), 2.5 * clean);
    }
}

// The busiest band there is stays under full scale: no sample is clipped.
TEST(BandModel, neverClips) {
    BandConditions c;
    c.on = true;
    c.qsb = Fading::Flutter;
    c.qrm = 3;
    c.qrn = Static::Heavy;
    c.keying.clicks = true;
    for (int snr : {kMinSnrDb, 0, kMaxSnrDb}) {
        SCOPED_TRACE(snr);
        c.snrDb = snr;
        BandModel model(SetupFor(c, kTone, kRate, 3),
                        [](std::size_t) { return std::u32string(U"CQ DE DL2XY K"); });
        model.wanted().Key(HalfSecondMarks(20));
        std::vector<audio::Sample> out(20 * kRate);
        model.Render(out);
        const auto [low, high] = std::minmax_element(out.begin(), out.end());
        EXPECT_GT(*low, -32767);
        EXPECT_LT(*high, 32767);
    }
}

// The keying styles: exact keeps every length, human varies each within the spread, a
// bug its dashes and the gaps after them only; a place moves with the edges around it.
TEST(VariedKeying, variesTheLengthsItsStyleVaries) {
    const double dot = 2400; // 50 ms
    // ".-" then a closing gap: a dot, a gap, a dash, the gap after it.
    const Keying exact{{0, 2400}, {4800, 7200}};
    const std::int64_t length = 12000 + 7200;
    struct Case {
        KeyingStyle style;
        bool dotVaries, dashVaries, gapAfterDashVaries;
    };
    for (const Case c : {Case{KeyingStyle::Exact, false, false, false},
                         Case{KeyingStyle::Human, true, true, true},
                         Case{KeyingStyle::Bug, false, true, true}}) {
        SCOPED_TRACE(KeyingName(c.style));
        StationKeying keying;
        keying.style = c.style;
        keying.variation = 20;
        RandomSource random(1);
        bool dotVaried = false, dashVaried = false, tailVaried = false;
        for (int i = 0; i < 50; ++i) {
            const VariedKeying v(exact, length, keying, dot, kRate, random);
            ASSERT_EQ(v.marks().size(), 2u);
            const KeyedMark& d = v.marks()[0];
            const KeyedMark& dash = v.marks()[1];
            dotVaried |= d.length != 2400;
            dashVaried |= dash.length != 7200;
            tailVaried |= v.length() - dash.end() != length - 12000;
            EXPECT_NEAR(d.length, 2400, 0.2 * 2400 + 1);
            EXPECT_NEAR(dash.length, 7200, 0.2 * 7200 + 1);
            // A sign's end stays at its last mark's end.
            EXPECT_EQ(v.Map(12000), dash.end());
            EXPECT_EQ(v.Map(0), 0);
        }
        EXPECT_EQ(dotVaried, c.dotVaries);
        EXPECT_EQ(dashVaried, c.dashVaries);
        EXPECT_EQ(tailVaried, c.gapAfterDashVaries);
    }
}

// PARIS at 20 WPM is 50 dots of 60 ms, the word gap included.
TEST(TextKeying, keysAtTheSpeedByParis) {
    std::int64_t end = 0;
    const Keying marks = TextKeying(U"PARIS ", 20, kRate, 0, &end);
    EXPECT_EQ(end, 50 * 2880);
    ASSERT_EQ(marks.size(), 14u); // .--. .- .-. .. ...
    EXPECT_EQ(marks[0], (KeyedMark{0, 2880}));
    EXPECT_EQ(marks[1], (KeyedMark{2 * 2880, 3 * 2880}));
    // Calls carry digits and the slash: -.. .-.. .---- .- -... -.-. -..-. .--.
    EXPECT_EQ(TextKeying(U"DL1ABC/P", 20, kRate, 0).size(), 31u);
}

} // namespace
} // namespace kelvo::band
