// A key heard through the sound input: a keyed tone rendered here, clean or in noise, fed
// in pieces as a capture delivers it; the session must hold the keyed elements at their
// times and decode the text before the check, and its clock must never pass a mark that
// is still to come.
#include "sending/sound_keying.h"
#include "sending/timing_analysis.h"

#include "sending_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kelvo;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 48000;

struct Rendered {
    std::vector<float> samples;
    Keying keying; // where each mark lies, from the first sample
};

Rendered Render(const std::vector<KeyedElement>& elements, KeyTime lead, KeyTime tail,
                std::optional<double> snrDb, double pitchHz = 700, float amplitude = 0.4f,
                std::uint32_t seed = 7) {
    Rendered r;
    r.keying = KeyingOf(elements, lead);
    const KeyTime end = (r.keying.empty() ? lead : r.keying.back().at) + tail;
    r.samples = test::KeyedSound(r.keying, end, {kRate, pitchHz, amplitude, snrDb, seed});
    return r;
}

// The text without the word space an open pause shows after it.
std::u32string Trimmed(std::u32string text) {
    while (!text.empty() && text.back() == U' ')
        text.pop_back();
    return text;
}

std::vector<ElementKind> Kinds(const std::vector<KeyedElement>& elements) {
    std::vector<ElementKind> kinds;
    for (const KeyedElement& e : elements)
        kinds.push_back(e.kind);
    return kinds;
}

struct Case {
    const char* name;
    std::u32string text;
    double wpm;
    std::optional<double> snrDb;
    std::size_t piece; // samples per capture period
    KeyTime tolerance; // on every edge
    double figures;    // on the timing figures, as a share of the keyed
};

class SoundKeyingCases : public ::testing::TestWithParam<Case> {};

// Fed live, the text shows before the check, every element is of the kind keyed, and
// every edge lies where the tone's edge was, on the keying clock (the capture's origin
// plus the sample's time). The session's clock never runs past the start of a mark not
// yet handed on.
TEST_P(SoundKeyingCases, MarksBecomeTheSessionsKeyAtTheirTimes) {
    const Case& c = GetParam();
    const KeyTime dot = DotOf(c.wpm);
    const std::vector<KeyedElement> elements = test::KeyText(c.text, Layout::Lat, {dot});
    const Rendered sound = Render(elements, 1500ms, 2500ms, c.snrDb);
    const KeyTime origin = 4'321'000us;
    KeyingSession session({SendingKey::Sound, 20, false, Layout::Lat});
    SoundKeying keying(kRate, Layout::Lat, origin);
    std::optional<KeyTime> clock;
    std::size_t handed = 0;
    for (std::size_t at = 0; at < sound.samples.size(); at += c.piece) {
        const std::size_t n = std::min(c.piece, sound.samples.size() - at);
        keying.Feed(std::span(sound.samples).subspan(at, n), session);
        const Keying& heard = session.keying();
        for (; handed < heard.size(); ++handed)
            if (heard[handed].down && clock) {
                EXPECT_GE(heard[handed].at, *clock) << "the clock ran past mark " << handed / 2;
            }
        if (const auto until = keying.HeardUntil()) {
            EXPECT_LE(*until, keying.End());
            if (clock) {
                EXPECT_GE(*until, *clock) << "the clock went back";
            }
            clock = until;
            session.AdvanceTo(*until);
        }
    }
    EXPECT_EQ(Trimmed(session.Text()), c.text) << "shown before the check";
    keying.Finish(session);
    session.Finish(keying.End());
    EXPECT_EQ(Trimmed(session.Text()), c.text);
    EXPECT_EQ(Kinds(session.decoder().Elements()), Kinds(elements));
    ASSERT_EQ(session.keying().size(), sound.keying.size());
    for (std::size_t i = 0; i < sound.keying.size(); ++i) {
        EXPECT_EQ(session.keying()[i].down, sound.keying[i].down);
        const KeyTime want = origin + sound.keying[i].at;
        EXPECT_LE(std::chrono::abs(session.keying()[i].at - want), c.tolerance)
            << "edge " << i << " at " << session.keying()[i].at.count() << " us, keyed at "
            << want.count() << " us";
    }
    // The figures the window shows and the history keeps, against the keyed ones.
    const TimingFigures figures = AnalyseTiming(session.decoder().Elements());
    EXPECT_NEAR(figures.wpm, c.wpm, c.figures * c.wpm);
    EXPECT_NEAR(figures.dashDotRatio, 3.0, c.figures * 3);
    EXPECT_NEAR(figures.elementGaps.mean, 1.0, c.figures);
    EXPECT_NEAR(figures.characterGaps.mean, 3.0, c.figures * 3);
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundKeyingCases,
                         ::testing::Values(
                             // Clean, every edge to 1 ms and the figures to 1 %; in noise 10 dB
                             // under the tone every edge to 3 ms and the figures to 3 %.
                             Case{"CleanInCapturePeriods", U"PARIS", 15, std::nullopt, 512, 1ms,
                                  0.01},
                             Case{"TenDbInCapturePeriods", U"PARIS", 15, 10.0, 512, 3ms, 0.03},
                             Case{"TenDbTwoWordsFaster", U"CQ TEST", 22, 10.0, 480, 3ms, 0.03},
                             Case{"TenDbOneLargePiece", U"PARIS", 15, 10.0, 48000, 3ms, 0.03},
                             Case{"TenDbSlow", U"KELVO", 10, 10.0, 256, 3ms, 0.03}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tone heard a second time after a check starts afresh at the pitch heard, on the
// timeline the first listening left: no second search for the pitch delays it.
TEST(SoundKeying, AKnownPitchNeedsNoSearch) {
    const KeyTime dot = DotOf(15);
    const std::vector<KeyedElement> elements = test::KeyText(U"EE", Layout::Lat, {dot});
    const Rendered sound = Render(elements, 1700ms, 1500ms, 10.0);
    KeyingSession session({SendingKey::Sound, 20, false, Layout::Lat});
    SoundKeying keying(kRate, Layout::Lat, 0us, 700.0);
    keying.Feed(sound.samples, session);
    ASSERT_TRUE(keying.HeardUntil());
    session.AdvanceTo(*keying.HeardUntil());
    EXPECT_EQ(Trimmed(session.Text()), U"EE");
    ASSERT_EQ(session.keying().size(), 4u);
    EXPECT_LE(std::chrono::abs(session.keying()[0].at - sound.keying[0].at), 4ms);
}

// What the trainer sounds itself (an echo item a microphone hears) is no answer: marks
// starting before the time given are dropped, later ones keep their times.
TEST(SoundKeying, MarksWhileTheTrainerSoundsAreDropped) {
    const std::vector<KeyedElement> elements = test::KeyText(U"TE", Layout::Lat, {DotOf(15)});
    const Rendered sound = Render(elements, 1700ms, 1500ms, 10.0);
    ASSERT_EQ(sound.keying.size(), 4u);
    KeyingSession session({SendingKey::Sound, 20, false, Layout::Lat});
    SoundKeying keying(kRate, Layout::Lat, 0us, 700.0);
    keying.IgnoreUntil(sound.keying[1].at + 20ms); // the T has sounded out
    keying.Feed(sound.samples, session);
    keying.Finish(session);
    session.Finish(keying.End());
    ASSERT_EQ(session.keying().size(), 2u);
    EXPECT_LE(std::chrono::abs(session.keying()[0].at - sound.keying[2].at), 3ms);
    EXPECT_EQ(Trimmed(session.Text()), U"E");
}

// The level is the loudest sample; an input that stays below -60 dB for three seconds is
// silent, and any louder sound (a microphone's own hiss) ends that at once.
TEST(SoundKeying, LevelAndSilence) {
    KeyingSession session({SendingKey::Sound, 20, false, Layout::Lat});
    SoundKeying keying(kRate, Layout::Lat, 0us);
    EXPECT_EQ(keying.TakePeakDb(), -120);
    std::vector<float> hush(kRate, 0.0003f); // about -70 dB
    keying.Feed(hush, session);
    keying.Feed(hush, session);
    EXPECT_FALSE(keying.Silent());
    keying.Feed(std::vector<float>(kRate - 1, 0.0f), session);
    EXPECT_FALSE(keying.Silent()) << "a sample short of three seconds";
    keying.Feed(std::vector<float>(1, 0.0f), session);
    EXPECT_TRUE(keying.Silent());
    EXPECT_NEAR(keying.TakePeakDb(), 20 * std::log10(0.0003), 0.01);
    EXPECT_EQ(keying.TakePeakDb(), -120) << "each call measures anew";
    std::vector<float> hiss(480, 0.0f);
    hiss[100] = -0.002f; // -54 dB
    keying.Feed(hiss, session);
    EXPECT_FALSE(keying.Silent());
    EXPECT_NEAR(keying.TakePeakDb(), 20 * std::log10(0.002), 0.01);
    EXPECT_TRUE(session.keying().empty());
    EXPECT_FALSE(keying.HeardUntil()) << "no clock before the first mark";
}

// A key held down when the sound ends (a check while keying) is let go where the sound
// ends; after the finish nothing more reaches the session.
TEST(SoundKeying, FinishLetsGoOfAMarkUnderWay) {
    const std::vector<KeyedElement> elements = test::KeyText(U"T", Layout::Lat, {DotOf(15)});
    Rendered sound = Render(elements, 1500ms, 1500ms, 10.0);
    // A long mark, cut in its middle.
    const std::vector<float> held =
        Render({{ElementKind::Dash, 600ms}}, 0ms, 0ms, 10.0, 700, 0.4f, 9).samples;
    sound.samples.insert(sound.samples.end(), held.begin(),
                         held.begin() + static_cast<std::ptrdiff_t>(held.size() / 2));
    KeyingSession session({SendingKey::Sound, 20, false, Layout::Lat});
    SoundKeying keying(kRate, Layout::Lat, 0us);
    keying.Feed(sound.samples, session);
    EXPECT_EQ(session.keying().size(), 2u) << "the held mark is not handed on while it sounds";
    keying.Finish(session);
    ASSERT_EQ(session.keying().size(), 4u);
    EXPECT_FALSE(session.keying().back().down);
    EXPECT_LE(session.keying().back().at, keying.End());
    EXPECT_GE(session.keying().back().at, keying.End() - 100ms);
    keying.Feed(sound.samples, session);
    EXPECT_EQ(session.keying().size(), 4u);
}

} // namespace
