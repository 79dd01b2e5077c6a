// The decoder of Morse in sound, judged by what it reads in the band model's renderings.
#include "decoder_cases.h"

#include "decoding/pitch_finder.h"
#include "decoding/sound_decoder.h"

#include "audio/tone_shape.h"
#include "band/text_keying.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kelvo::decoding {
namespace {

using test::DecoderCase;
using test::ErrorRate;
using test::RenderCase;

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Describe(const DecoderCase& c) {
    return std::to_string(static_cast<int>(c.wpm)) + " WPM" + (c.human ? " human" : " exact") +
           (c.snrDb ? ", S/N " + std::to_string(*c.snrDb) + " dB" : ", clean") +
           (c.qsb ? ", QSB" : "") + ", " + std::to_string(c.sampleRate) + " Hz";
}

DecoderCase Clean(double wpm, bool human, int characters, int pitchHz = 700, int rate = 22050) {
    DecoderCase c;
    c.wpm = wpm;
    c.human = human;
    c.characters = characters;
    c.pitchHz = pitchHz;
    c.sampleRate = rate;
    return c;
}

// Clean sound, at every speed, exact and human, at the lowest and a usual rate: every
// character right, the speed and the pitch found, and each mark's edges within 2 ms.
TEST(SoundDecoderTest, CleanSoundIsReadWithoutErrorAndEdgesWithin2Ms) {
    const DecoderCase cases[] = {
        Clean(10, false, 60),
        Clean(20, false, 100),
        Clean(35, false, 150),
        Clean(10, true, 60),
        Clean(20, true, 100),
        Clean(35, true, 150),
        Clean(15, false, 60, 400, 8000),
        Clean(25, false, 100, 1100, 48000),
    };
    for (const DecoderCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        const test::Rendering r = RenderCase(c, 1);
        const SoundDecoding d = DecodeSound(r.samples, c.sampleRate);
        EXPECT_EQ(Utf8(test::Characters(ScoredText(d.characters))), Utf8(test::Characters(r.text)));
        ASSERT_TRUE(d.pitchHz && d.wpm);
        EXPECT_NEAR(*d.pitchHz, c.pitchHz, 2);
        if (!c.human) {
            EXPECT_NEAR(*d.wpm, c.wpm, c.wpm * 0.05);
        }
        ASSERT_EQ(d.marks.size(), r.marks.size());
        double worst = 0;
        for (std::size_t i = 0; i < r.marks.size(); ++i) {
            const double start = static_cast<double>(r.marks[i].start) / c.sampleRate;
            const double end = static_cast<double>(r.marks[i].end()) / c.sampleRate;
            worst = std::max({worst, std::abs(d.marks[i].start - start), std::abs(d.marks[i].end - end)});
        }
        EXPECT_LE(worst, 0.002);
        std::printf("%s: edges within %.2f ms\n", Describe(c).c_str(), worst * 1000);
    }
}

// Rows of the accuracy table (bench/decoder_accuracy prints it whole), at the error rates
// the decoder reaches on these renderings with a little room: the goal of 2 % at -10 dB
// holds up to about 20 WPM, not yet at 25 and 35 (see the table).
TEST(SoundDecoderTest, ReadsThroughNoiseAndFading) {
    struct Row {
        double wpm;
        bool human;
        int snrDb;
        bool qsb;
        int characters;
        double mostErrors; // share of the characters
    };
    const Row rows[] = {
        {10, false, -8, false, 100, 0.02},
        {20, false, 10, false, 200, 0.0},
        {20, false, 0, false, 200, 0.01},
        {20, true, -3, false, 200, 0.02},
        {35, false, 0, false, 200, 0.01},
        {35, true, 5, false, 200, 0.01},
        {20, false, 20, true, 200, 0.08},
        // The first reading's speed is far off in the fades; a speed that reads every dot
        // as a dash explains the strongest stretch best, but is not believed.
        {20, true, 0, true, 200, 0.12},
        // Deep in noise, where the whole sequence is read at once.
        {10, true, -10, false, 200, 0.015},
        {15, false, -10, false, 200, 0.025},
        {20, false, -8, false, 200, 0.02},
        {20, false, -10, false, 200, 0.025},
        {20, true, -10, false, 200, 0.035},
        {35, false, -8, false, 200, 0.02},
    };
    for (const Row& row : rows) {
        DecoderCase c = Clean(row.wpm, row.human, row.characters);
        c.snrDb = row.snrDb;
        c.qsb = row.qsb;
        SCOPED_TRACE(Describe(c));
        const test::Rendering r = RenderCase(c, static_cast<std::uint64_t>(row.snrDb + 100));
        const SoundDecoding d = DecodeSound(r.samples, c.sampleRate);
        EXPECT_LE(ErrorRate(r.text, ScoredText(d.characters)), row.mostErrors);
        ASSERT_TRUE(d.pitchHz);
        EXPECT_NEAR(*d.pitchHz, 700, 2);
    }
}

// Clean sound of the marks, at 700 Hz.
std::vector<float> Sound(const band::Keying& marks, int rate) {
    std::vector<float> samples(static_cast<std::size_t>(marks.back().end() + rate / 2), 0.0f);
    for (const band::KeyedMark& mark : marks) {
        const std::vector<audio::Sample> tone =
            audio::ToneSamples(static_cast<std::size_t>(mark.length), 700, rate);
        for (std::size_t i = 0; i < tone.size(); ++i)
            samples[static_cast<std::size_t>(mark.start) + i] = tone[i] / 32768.0f;
    }
    return samples;
}

// The pitch is found between bins, across the range and the rates; silence and noise
// alone have none.
TEST(SoundDecoderTest, FindsThePitch) {
    for (int rate : {8000, 44100, 192000})
        for (int pitch : {300, 657, 1200}) {
            SCOPED_TRACE(std::to_string(pitch) + " Hz at " + std::to_string(rate));
            DecoderCase c = Clean(20, false, 15, pitch, rate);
            const test::Rendering r = RenderCase(c, 3);
            const auto found = FindPitch(r.samples, rate);
            ASSERT_TRUE(found);
            EXPECT_NEAR(*found, pitch, 1.0);
        }
    EXPECT_FALSE(FindPitch(std::vector<float>(48000, 0.0f), 48000));
    EXPECT_FALSE(FindPitch(std::vector<float>(100, 0.5f), 48000)); // shorter than a window
    DecoderCase noise = Clean(20, false, 0);
    noise.snrDb = -15;
    EXPECT_FALSE(FindPitch(RenderCase(noise, 4).samples, noise.sampleRate));
}

// Live: fed in small pieces, the characters show before the sound ends, and a pitch the
// caller fixes is used as given.
TEST(SoundDecoderTest, DecodesLiveInPieces) {
    DecoderCase c = Clean(25, false, 40);
    c.snrDb = 10;
    const test::Rendering r = RenderCase(c, 5);
    for (const std::optional<double> pitch : {std::optional<double>{}, std::optional<double>{700.0}}) {
        SoundDecoder decoder({c.sampleRate, Layout::Lat, pitch, std::nullopt});
        std::size_t shownBeforeTheEnd = 0;
        const std::size_t piece = 256;
        for (std::size_t at = 0; at < r.samples.size(); at += piece) {
            decoder.Feed(std::span(r.samples).subspan(at, std::min(piece, r.samples.size() - at)));
            if (at + 2 * piece < r.samples.size())
                shownBeforeTheEnd = decoder.Characters().size();
        }
        decoder.Finish();
        EXPECT_EQ(Utf8(test::Characters(ScoredText(decoder.Characters()))), Utf8(test::Characters(r.text)));
        EXPECT_GE(shownBeforeTheEnd, 40u);
        ASSERT_TRUE(decoder.pitchHz() && decoder.wpm());
        EXPECT_NEAR(*decoder.pitchHz(), 700, pitch ? 0.0 : 2.0);
        EXPECT_NEAR(*decoder.wpm(), 25, 2.5);
    }
}

// The layout is the keying decoder's: the same sound reads as Russian letters, and a
// sign no layout has shows as "*".
TEST(SoundDecoderTest, ReadsTheLayoutAndUnknownSigns) {
    const int rate = 16000;
    EXPECT_EQ(Utf8(DecodeSound(Sound(band::TextKeying(U"ABW", 20, rate, rate / 2), rate), rate,
                               Layout::Rus)
                       .text),
              "\xD0\x90\xD0\x91\xD0\x92"); // А Б В
    // Eight dots: the error sign's dots, which no layout here holds, then "E".
    band::Keying marks;
    const std::int64_t dot = rate * 60 / 1000;
    std::int64_t at = rate / 2;
    for (int i = 0; i < 9; ++i) {
        marks.push_back({at, dot});
        at += (i == 7 ? 4 : 2) * dot;
    }
    const SoundDecoding d = DecodeSound(Sound(marks, rate), rate);
    EXPECT_EQ(Utf8(ScoredText(d.characters)), "*E");
}

} // namespace
} // namespace kelvo::decoding
