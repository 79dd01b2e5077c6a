// The end-to-end checks themselves: the model they measure against, and that they
// find the faults a real recording can show (a dropout, a late gap, a click).
#include "expected_timeline.h"
#include "recording_check.h"

#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace kelvo::e2e {
namespace {

using test::SamplesOf;

TEST(ExpectedTimelineTest, FollowsTheTimingModel) {
    // Only the dot and the gaps inside a sign follow the dot time. The dash and the gap after a
    // sign stay at 150 ms, as the cases at 30 and 100 show. Each space adds 450 ms to the sign
    // gap, so one gives 600 and two give 1050, while a line break adds nothing.
    const struct {
        const char* text;
        int dot;
        const char* stretches;
    } cases[] = {
        {"a", 50, "t50 s50 t150 s150"},
        {"E", 50, "t50 s150"},
        {"e e", 50, "t50 s600 t50 s150"}, // the word gap comes on top of the sign gap
        {"e  e", 50, "t50 s1050 t50 s150"},
        {"a\r\nb", 30, "t30 s30 t150 s150 t150 s30 t30 s30 t30 s30 t30 s150"},
        {"5", 100, "t100 s100 t100 s100 t100 s100 t100 s100 t100 s150"},
        {"0", 30, "t150 s30 t150 s30 t150 s30 t150 s30 t150 s150"},
    };
    for (const auto& c : cases) {
        Timing timing;
        timing.dotTime = c.dot;
        EXPECT_EQ(Describe(ExpectedTimeline(c.text, timing)), c.stretches) << c.text;
    }
    EXPECT_THROW(ExpectedTimeline("a#", Timing{}), std::invalid_argument);
}

TEST(ExpectedTimelineTest, FirstTrainingRunsAreTheKnownGroups) {
    const std::string num = FirstTrainingText(TrainingKind::Num);
    const std::string lat = FirstTrainingText(TrainingKind::Lat);
    // Eighteen characters cover three groups of five, each with its trailing space.
    EXPECT_EQ(num.substr(0, 18), "10502 83793 79422 ");
    EXPECT_EQ(lat.substr(0, 18), "NLSFL AKOFX PKFFV ");
    EXPECT_EQ(num.size(), 150u);
    EXPECT_EQ(lat.size(), 150u);
}

// The Latin A as the trainer renders it, then a second of silence.
std::vector<audio::Sample> RenderA(int freq) {
    audio::RecordingSink sink;
    audio::SoundTimeline timeline(sink);
    timeline.Beep(freq, 50);
    // A frequency of 32000 stands for silence here.
    timeline.Beep(32000, 50);
    timeline.Beep(freq, 150);
    timeline.Beep(32000, 150);
    // Together with the sign gap this makes 1150 ms of silence, enough to pass the 900 ms pause
    // that closes an episode.
    timeline.Beep(32000, 1000);
    return sink.samples();
}

TEST(RecordingCheckTest, FindsTheFaultsOfARecording) {
    const std::size_t dash = SamplesOf(100); // where the dash of the A begins
    // Each case spoils one property of a good recording. Two milliseconds of zeros split the dash,
    // so the number of stretches no longer matches the model's 4. The late gap grows from 50 to
    // 51.5 ms, hence the text "51.".
    const struct {
        const char* name;
        int freq;
        std::function<void(std::vector<audio::Sample>&)> spoil;
        const char* fault; // empty: none expected
    } cases[] = {
        {"as rendered", 800, [](auto&) {}, ""},
        {"a dropout in the dash", 800,
         [&](auto& s) { std::fill_n(s.begin() + dash + SamplesOf(70), SamplesOf(2), 0); },
         "instead of 4"},
        {"a gap 1.5 ms late", 800,
         [](auto& s) { s.insert(s.begin() + SamplesOf(75), SamplesOf(1) * 3 / 2, 0); },
         "silence number 2 lasts 51."},
        {"a click", 800, [&](auto& s) { s[dash + SamplesOf(70)] += 3000; }, "a click"},
        {"a dot without its rise and fall", 800,
         [](auto& s) {
             // A bare sine at full level keeps the dot's length and pitch, so only its missing
             // rise and fall differ.
             for (std::size_t i = 0; i < SamplesOf(50); ++i)
                 s[i] = static_cast<audio::Sample>(
                     std::lround(16000 * std::sin(2 * std::numbers::pi * 800 * i / 48000.0)));
         },
         "abruptly"},
        {"off pitch", 812, [](auto&) {}, "not 800 Hz"},
    };
    // The model stays at 800 Hz for every case, which is what makes the 812 Hz rendering a fault.
    Expectation a{"A", ExpectedTimeline("a", Timing{}), 800};
    for (const auto& c : cases) {
        std::vector<audio::Sample> samples = RenderA(c.freq);
        c.spoil(samples);
        const std::vector<Episode> episodes = SplitEpisodes(samples, SamplesOf(900));
        ASSERT_EQ(episodes.size(), 1u) << c.name;
        const EpisodeReport report = CheckEpisode(samples, episodes[0], a);
        std::string faults;
        for (const std::string& f : report.faults)
            faults += f + "\n";
        if (*c.fault == '\0') {
            EXPECT_EQ(faults, "") << c.name;
            EXPECT_LT(report.largestDeviationMs, 0.1) << c.name;
            // The three lengths are the dot, the gap and the dash; the closing silence is not
            // counted.
            EXPECT_EQ(report.measured, 3u) << c.name;
        } else {
            // Other faults may be reported as well; only the expected one has to be among them.
            EXPECT_NE(faults.find(c.fault), std::string::npos) << c.name << ":\n" << faults;
        }
    }
}

TEST(RecordingCheckTest, SplitsAtLongSilencesOnly) {
    std::vector<audio::Sample> samples = RenderA(800);
    // The copy is needed because a vector must not insert a range of its own elements.
    const std::vector<audio::Sample> a = samples;
    samples.insert(samples.end(), a.begin(), a.end());
    const auto episodes = SplitEpisodes(samples, SamplesOf(900));
    ASSERT_EQ(episodes.size(), 2u);
    EXPECT_TRUE(episodes[1].closed());
    // The recording stopped while the second A sounded.
    samples.resize(samples.size() - SamplesOf(1200));
    // One A with its silence lasts 1400 ms, so cutting 1200 leaves 200 ms of the second one, which
    // ends 100 ms into its dash with no silence to close it.
    const auto cut = SplitEpisodes(samples, SamplesOf(900));
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_FALSE(cut[1].closed());
    EXPECT_FALSE(
        CheckEpisode(samples, cut[1], {"A", ExpectedTimeline("a", Timing{}), 800}).faults.empty());
}

} // namespace
} // namespace kelvo::e2e
