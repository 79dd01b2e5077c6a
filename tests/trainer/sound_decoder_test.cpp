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
        double worst = 0, sumStart = 0, sumEnd = 0;
        for (std::size_t i = 0; i < r.marks.size(); ++i) {
            const double start = static_cast<double>(r.marks[i].start) / c.sampleRate;
            const double end = static_cast<double>(r.marks[i].end()) / c.sampleRate;
            sumStart += d.marks[i].start - start;
            sumEnd += d.marks[i].end - end;
            worst = std::max({worst, std::abs(d.marks[i].start - start), std::abs(d.marks[i].end - end)});
        }
        EXPECT_LE(worst, 0.002);
        std::printf("%s: edges within %.2f ms (mean %.2f, %.2f)\n", Describe(c).c_str(), worst * 1000, sumStart / r.marks.size() * 1000, sumEnd / r.marks.size() * 1000);
    }
}

} // namespace
} // namespace kelvo::decoding
