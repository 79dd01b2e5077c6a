// The sound timeline: exact lengths, silence for inaudible frequencies, click-free keying.
#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"
#include "timeline_analysis.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace kelvo::audio {
namespace {

using test::SamplesOf;

// At 48 samples a millisecond 37 ms must give 1776 samples. Zero and negative lengths append
// nothing, down to INT_MIN, which has no positive counterpart in an int.
TEST(SoundTimelineTest, BeepAppendsExactlyItsLength) {
    const struct {
        int freq, ms;
        std::size_t samples;
    } cases[] = {
        {800, 50, 2400},
        {32000, 150, 7200},
        {800, 1, 48},
        {1137, 37, 1776},
        {800, 0, 0},
        {800, -5, 0},
        {800, INT_MIN, 0},
        {800, INT_MAX, SamplesOf(SoundTimeline::kMaxBeepMs)}, // cut, neither hangs nor overflows
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        SoundTimeline timeline(sink);
        timeline.Beep(c.freq, c.ms);
        EXPECT_EQ(sink.samples().size(), c.samples) << c.freq << " Hz, " << c.ms << " ms";
    }
}

TEST(SoundTimelineTest, RoundingNeverDriftsAtRatesThatDoNotDivideIntoMilliseconds) {
    RecordingSink sink(44100); // 44.1 samples a millisecond
    SoundTimeline timeline(sink);
    for (int i = 0; i < 10000; ++i)
        timeline.Beep(i % 2 ? 800 : 32000, 1 + i % 7);
    long long totalMs = 0;
    for (int i = 0; i < 10000; ++i)
        totalMs += 1 + i % 7;
    EXPECT_EQ(static_cast<long long>(sink.samples().size()), totalMs * 44100 / 1000);
}

TEST(SoundTimelineTest, InaudibleFrequenciesAreSilent) {
    for (int freq : {32000, 0, -800, 24000, 20001, INT_MAX, INT_MIN}) {
        RecordingSink sink;
        SoundTimeline timeline(sink);
        timeline.Beep(freq, 20);
        // Silence still takes its time: 20 ms must append 960 samples, or whatever follows would
        // sound early.
        ASSERT_EQ(sink.samples().size(), SamplesOf(20));
        EXPECT_EQ(test::LargestStep(sink.samples(), 0, sink.samples().size()), 0) << freq << " Hz";
    }
}

TEST(SoundTimelineTest, ToneHasItsFrequency) {
    for (int freq : {500, 800, 1137, 1600}) {
        RecordingSink sink;
        SoundTimeline timeline(sink);
        timeline.Beep(freq, 500);
        // A period of 1137 Hz is about 42.2 samples. A tone rounded to whole-sample periods of 42
        // would sound at about 1143 Hz and fail here.
        EXPECT_NEAR(test::MeasureFrequency(sink.samples()), freq, 0.5);
    }
}

TEST(SoundTimelineTest, KeyingIsClickFree) {
    RecordingSink sink;
    SoundTimeline timeline(sink);
    // Elements from very short to long, with and without silence between them.
    std::vector<std::size_t> edges{0};
    for (int ms : {1, 3, 10, 50, 150})
        for (int freq : {800, 32000, 1600}) {
            // The 1600 Hz beep of one length is followed directly by the 800 Hz beep of the next,
            // so tone also meets tone with no silence between.
            timeline.Beep(freq, ms);
            edges.push_back(edges.back() + SamplesOf(ms));
        }
    const auto& s = sink.samples();

    RecordingSink steady;
    SoundTimeline steadyTimeline(steady);
    steadyTimeline.Beep(1600, 200);
    // The reference is the middle of a long tone, clear of both ramps. 1600 Hz is the highest
    // audible pitch used above, so its slope is the steepest that keying may reach.
    const int steadyStep = test::LargestStep(steady.samples(), SamplesOf(50), SamplesOf(150));

    EXPECT_LE(test::LargestStep(s, 0, s.size()), steadyStep);
    // Every segment starts and ends at rest, so tone meets tone without a step.
    for (std::size_t edge : edges) {
        // The last edge equals the recording's size and has no sample after it.
        if (edge < s.size()) {
            EXPECT_EQ(s[edge], 0) << edge;
        }
        // Edge 0 has no sample before it, and the unsigned subtraction would wrap round.
        if (edge > 0) {
            EXPECT_EQ(s[edge - 1], 0) << edge;
        }
    }
}

// The rise must be measured in time, not in samples: a fixed 240 samples is 5 ms at 48000 Hz but
// 30 ms at 8000 Hz, which would miss full level between 5 and 10 ms.
TEST(SoundTimelineTest, ToneRisesInFiveMillisecondsAtEveryRate) {
    for (int rate : {8000, 11025, 44100, 48000}) {
        RecordingSink sink(rate);
        SoundTimeline timeline(sink);
        timeline.Beep(1000, 100);
        const auto& s = sink.samples();
        auto peak = [&](int fromMs, int toMs) {
            int p = 0;
            for (std::size_t i = std::size_t(fromMs) * rate / 1000;
                 i < std::size_t(toMs) * rate / 1000; ++i)
                p = std::max(p, std::abs(int(s[i])));
            return p;
        };
        EXPECT_LT(peak(0, 1), 2000) << rate << " Hz: still rising";
        EXPECT_GT(peak(5, 10), 15500) << rate << " Hz: full level";
        EXPECT_LT(peak(99, 100), 2000) << rate << " Hz: falling again";
    }
}

TEST(SoundTimelineTest, EveryBoundaryStaysWithinOneSampleOfItsTimeAtEveryRate) {
    // Dots of every tempo, dashes, sign and word gaps, and odd lengths, in a long run.
    const int lengths[] = {30, 37, 50, 71, 100, 150, 450, 1, 13};
    for (int rate : {8000, 11025, 44100, 48000}) {
        RecordingSink sink(rate);
        // Only the count is needed, and at 48000 Hz the run comes to about 97 million samples.
        sink.setKeepSamples(false);
        SoundTimeline timeline(sink);
        long long ms = 0;
        double worst = 0;
        for (int i = 0; i < 20000; ++i) {
            // The table has nine entries, an odd number, so each length falls on a tone in one
            // round and on silence in the next.
            const int length = lengths[i % std::size(lengths)] + i % 3;
            timeline.Beep(i % 2 ? 32000 : 800, length);
            ms += length;
            const double model = double(ms) * rate / 1000.0;
            // Checked after every beep, so an error that later cancels out still counts.
            worst = std::max(worst, std::abs(double(sink.sampleCount()) - model));
        }
        // At 8000 and 48000 Hz a millisecond is a whole number of samples, so this bound allows no
        // error at all there.
        EXPECT_LT(worst, 1.0) << rate << " Hz, after " << ms << " ms";
    }
}

} // namespace
} // namespace kelvo::audio
