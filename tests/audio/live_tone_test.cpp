// The live sidetone on a virtual clock: it sounds at once, as long as the key is held,
// with its edges, and stands aside for nothing while a key is down.
#include "audio/live_tone.h"
#include "audio/recording_sink.h"
#include "audio/tone_shape.h"
#include "timeline_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace kelvo::audio {
namespace {

using namespace std::chrono_literals;
using test::SplitTimeline;
using test::Stretch;

constexpr int kMs = kSampleRate / 1000;
constexpr std::int64_t kLead = 256;
constexpr auto kRamp = static_cast<std::int64_t>(kRampSamples);

struct Rig {
    RecordingSink sink;
    SoundQueue queue{sink};
    LiveTone* tone = nullptr;
    std::optional<SoundQueue::Clock> due;
    LiveTone::Time now{0};
    LiveTone::Time dueAt{0};
    Rig() {
        sink.holdClock(true);
        queue.setScheduler([this](std::optional<SoundQueue::Clock> d) {
            due = d;
            if (d)
                dueAt = now + *d;
        });
        auto owned = std::make_unique<LiveTone>(700, kSampleRate, kLead);
        tone = owned.get();
        queue.add(std::move(owned));
    }
    // The device plays this many samples per millisecond of the keying clock.
    int deviceRate = kMs;
    // The clock runs for `ms`, the queue serviced when its timer would fire (looked at
    // every millisecond).
    void play(int ms) {
        for (int i = 0; i < ms; ++i) {
            sink.advance(static_cast<std::size_t>(deviceRate));
            now += 1ms;
            if (due && now >= dueAt)
                queue.service();
        }
    }
    void key(bool down, LiveTone::Time at) {
        tone->key(down, at);
        queue.service();
    }
    std::vector<Stretch> tones() const {
        std::vector<Stretch> out;
        for (const Stretch& s : SplitTimeline(sink.samples()))
            if (s.tone)
                out.push_back(s);
        return out;
    }
};

TEST(LiveToneTest, AHeldKeySoundsAtOnceForAsLongAsItIsHeld) {
    struct Case {
        int heldMs;
    };
    for (const Case c : {Case{3}, Case{80}, Case{240}, Case{1500}}) {
        Rig rig;
        rig.play(30); // idle: nothing rendered
        EXPECT_EQ(rig.sink.sampleCount(), 0u) << "no sound, no work while nobody keys";
        const std::size_t before = rig.sink.sampleCount();
        rig.key(true, rig.now);
        EXPECT_GE(rig.sink.sampleCount(), before + kLead) << "the rise is handed over at once";
        rig.play(c.heldMs);
        rig.key(false, rig.now);
        rig.play(50);
        const auto tones = rig.tones();
        ASSERT_EQ(tones.size(), 1u) << test::Describe(SplitTimeline(rig.sink.samples()));
        // Held for heldMs, then the fall from the level it had reached: the lead rendered
        // past the release is rendered again, as the device had not yet taken it.
        const auto length = static_cast<std::int64_t>(tones[0].length);
        const std::int64_t held = std::int64_t{c.heldMs} * kMs;
        EXPECT_GE(length, held + std::min(held, kRamp) - 2) << c.heldMs;
        EXPECT_LE(length, held + std::min(held, kRamp) + 1) << c.heldMs;
        // No clicks: no step larger than a 700 Hz sine's at full level makes.
        EXPECT_LT(test::LargestStep(rig.sink.samples(), 0, rig.sink.sampleCount()), 1600);
        EXPECT_FALSE(rig.due) << "idle again after the fall";
    }
}

TEST(LiveToneTest, AnEdgeHeardLateSoundsWhereTheDeviceCanStillTakeIt) {
    // The window hears of an edge `lateMs` after it was made (a busy machine); the tone
    // was rendered a lead ahead meanwhile. What the device has played stays; the rest is
    // taken back, so the edge sounds where it was made or, failing that, at once.
    struct Case {
        int heldMs;
        int lateMs;
        int expectedMs; // where the release sounds
    };
    for (const Case c : {Case{40, 0, 40}, Case{40, 2, 42}, Case{40, 20, 60}, Case{2, 1, 3}}) {
        Rig rig;
        rig.key(true, rig.now);
        rig.play(c.heldMs);
        const LiveTone::Time released = rig.now;
        rig.play(c.lateMs);
        rig.key(false, released);
        rig.play(50);
        const auto tones = rig.tones();
        ASSERT_EQ(tones.size(), 1u) << test::Describe(SplitTimeline(rig.sink.samples()));
        const std::int64_t until = std::int64_t{c.expectedMs} * kMs;
        const auto length = static_cast<std::int64_t>(tones[0].length);
        EXPECT_GE(length, until + std::min(until, kRamp) - 2) << c.heldMs << "+" << c.lateMs;
        EXPECT_LE(length, until + std::min(until, kRamp) + 1) << c.heldMs << "+" << c.lateMs;
        EXPECT_LT(test::LargestStep(rig.sink.samples(), 0, rig.sink.sampleCount()), 1600)
            << "what is taken back joins without a click";
    }

    // A press again while the fall still sounds: the tone rises again from where it was.
    Rig rig;
    rig.key(true, rig.now);
    rig.play(30);
    rig.key(false, rig.now);
    rig.play(2);
    rig.key(true, rig.now - 1ms);
    rig.play(30);
    rig.key(false, rig.now);
    rig.play(50);
    EXPECT_EQ(rig.tones().size(), 1u) << "one tone, never silent in between";
    EXPECT_LT(test::LargestStep(rig.sink.samples(), 0, rig.sink.sampleCount()), 1600);
}

TEST(LiveToneTest, AMarkAfterAPauseStartsAtOnceOnADeviceSlowerThanTheKeyingClock) {
    // A device (or SDL's disk writer) a few per cent slow: a mark keyed after a pause
    // starts where the device stands, never where the keying clock of an earlier mark
    // would put it, however long the keying goes on.
    Rig rig;
    rig.deviceRate = kMs * 94 / 100;
    for (const int ms : {240, 80, 240, 80, 80, 240}) {
        const std::int64_t now = rig.queue.played();
        rig.key(true, rig.now);
        EXPECT_EQ(rig.tone->lastRise(), now) << ms;
        rig.play(ms);
        rig.key(false, rig.now);
        rig.play(80);
    }
}

TEST(LiveToneTest, EdgesKnownAheadSoundAtTheirExactSamples) {
    // An iambic keyer's dot and dash at 20 WPM, each known in full when it starts. While
    // nobody keys nothing is rendered, so each element's samples are counted alone: the
    // element exactly, sounding as the timeline sounds a tone of that length.
    struct Case {
        std::chrono::milliseconds mark;
    };
    Rig rig;
    for (const Case c : {Case{60ms}, Case{180ms}, Case{24ms}}) {
        const std::size_t before = rig.sink.sampleCount();
        rig.tone->key(true, rig.now);
        rig.key(false, rig.now + c.mark);
        rig.play(static_cast<int>(c.mark.count()) + 60);
        const auto n = static_cast<std::size_t>(c.mark.count() * kMs);
        ASSERT_EQ(rig.sink.sampleCount() - before, n) << "the mark, to the sample";
        const auto& samples = rig.sink.samples();
        EXPECT_TRUE(std::equal(samples.begin() + static_cast<std::ptrdiff_t>(before), samples.end(),
                               ToneSamples(n, 700, kSampleRate).begin()))
            << c.mark.count() << " ms: the timeline's tone of that length";
    }
}

TEST(LiveToneTest, WhatTheWindowSoundsWaitsWhileAKeyIsDownAndInterruptsAnIdleTone) {
    Rig rig;
    JobEnd toneEnd{};
    bool toneEnded = false;
    rig.tone->onEnded = [&](JobEnd how) {
        toneEnded = true;
        toneEnd = how;
    };
    rig.key(true, rig.now);
    rig.play(50);
    bool played = false;
    rig.queue.add([&] {
        played = true;
        rig.queue.timeline().Beep(1000, 20);
    });
    rig.play(50);
    EXPECT_FALSE(played) << "nothing else sounds while the key is down";
    EXPECT_FALSE(toneEnded);
    rig.key(false, rig.now);
    rig.play(100);
    EXPECT_TRUE(played) << "it sounds once the key is up";
    ASSERT_TRUE(toneEnded);
    EXPECT_EQ(toneEnd, JobEnd::Played);

    Rig idle;
    idle.tone->onEnded = [&](JobEnd how) { toneEnd = how; };
    idle.queue.add([] {});
    EXPECT_EQ(toneEnd, JobEnd::Interrupted) << "an idle tone gives way at once";
}

} // namespace
} // namespace kelvo::audio
