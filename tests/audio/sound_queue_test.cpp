// The sound queue on a virtual clock: order, lead, effects at their samples, runs, stops.
#include "audio/recording_sink.h"
#include "audio/sound_queue.h"
#include "timeline_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kelvo::audio {
namespace {

constexpr int kMs = kSampleRate / 1000;

// A recording whose clock the test moves, with a device period it may set.
class HeldSink : public RecordingSink {
public:
    HeldSink() { holdClock(true); }
    int devicePeriod() const override { return period; }
    int period = kDevicePeriod;
};

// A job of `pieces` steps of `ms` of tone each, telling how it went.
class Tones : public SoundJob {
public:
    std::int64_t heardAtEnd = -1; // the clock when it heard of its end
    Tones(std::vector<std::string>& log, std::string name, int pieces, int ms = 100)
        : log_(log), name_(std::move(name)), pieces_(pieces), ms_(ms) {}
    void started(std::int64_t at) override { log_.push_back(name_ + " starts at " + std::to_string(at)); }
    bool step(SoundQueue& queue) override {
        queue_ = &queue;
        queue.timeline().Beep(800, ms_);
        return --pieces_ > 0;
    }
    void ended(JobEnd how) override {
        heardAtEnd = queue_ ? queue_->played() : -1;
        static const char* names[] = {"played", "stopped", "interrupted"};
        log_.push_back(name_ + " " + names[static_cast<int>(how)]);
        if (onEnd)
            onEnd();
    }
    std::function<void()> onEnd; // the job is gone after its end

private:
    std::vector<std::string>& log_;
    SoundQueue* queue_ = nullptr;
    std::string name_;
    int pieces_;
    int ms_;
};

struct Rig {
    HeldSink sink;
    SoundQueue queue{sink};
    std::vector<std::string> log;
    std::optional<SoundQueue::Clock> due;
    Rig() {
        queue.setScheduler([this](std::optional<SoundQueue::Clock> d) { due = d; });
    }
    // Lets the clock run for `ms`, serviced as the timer would.
    void play(int ms) {
        for (int i = 0; i < ms; ++i) {
            sink.advance(kMs);
            queue.service();
        }
    }
    std::unique_ptr<Tones> tones(const char* name, int pieces, int ms = 100) {
        return std::make_unique<Tones>(log, name, pieces, ms);
    }
    std::unique_ptr<Tones> run(const char* name, int pieces, int ms = 100) {
        auto job = tones(name, pieces, ms);
        job->exclusive = true;
        return job;
    }
};

TEST(SoundQueueTest, ActionsSoundInTheOrderMadeWithoutGapsOrOverlap) {
    Rig rig;
    // Three signs clicked while the first still sounds: one after another, gapless.
    rig.queue.add([&] { rig.queue.timeline().Beep(800, 50); rig.queue.timeline().Beep(32000, 150); });
    rig.queue.add([&] { rig.queue.timeline().Beep(800, 150); rig.queue.timeline().Beep(32000, 150); });
    rig.play(10);
    rig.queue.add([&] { rig.queue.timeline().Beep(800, 50); rig.queue.timeline().Beep(32000, 150); });
    rig.play(2000);
    EXPECT_EQ(test::Describe(test::SplitTimeline(rig.sink.samples())),
              "t50 s150 t150 s150 t50 s150");
    EXPECT_FALSE(rig.queue.busy());
    EXPECT_FALSE(rig.due) << "an idle queue wants no timer";
}

TEST(SoundQueueTest, RendersOnlyALeadAheadOfWhatPlays) {
    for (int period : {512, 4096}) {
        Rig rig;
        rig.sink.period = period;
        const std::int64_t lead = rig.queue.lead();
        EXPECT_GE(lead, 4 * period) << "a long device period gets a longer lead";
        EXPECT_GE(lead, kSampleRate / 2) << "a window held up for 500 ms leaves no hole";
        rig.queue.add(rig.tones("long", 600)); // a minute
        const auto ahead = static_cast<std::int64_t>(rig.sink.sampleCount());
        EXPECT_GE(ahead, lead);
        EXPECT_LT(ahead, lead + 100 * kMs + 1);
        ASSERT_TRUE(rig.due);
        // Whatever the window does, the device never runs dry: what waits stays at the lead.
        for (int ms = 0; ms < 3000; ms += 10) {
            rig.play(10);
            EXPECT_GE(rig.queue.end() - rig.queue.played(), lead) << period << " at " << ms;
        }
    }
}

// A job that keeps a short lead of its own, and can be told to render nothing.
class Live : public SoundJob {
public:
    std::optional<std::int64_t> lead() const override { return 256; }
    bool step(SoundQueue& queue) override {
        ++steps;
        if (quiet)
            return true;
        queue.timeline().Beep(800, 1);
        return true;
    }
    bool quiet = false;
    int steps = 0;
};

TEST(SoundQueueTest, AJobWithItsOwnLeadRendersOnlyThatFarAheadAndIdlesWithoutATimer) {
    Rig rig;
    auto owned = std::make_unique<Live>();
    Live* live = owned.get();
    rig.queue.add(std::move(owned));
    const auto ahead = [&] { return rig.queue.end() - rig.queue.played(); };
    EXPECT_GE(ahead(), 256);
    EXPECT_LE(ahead(), 256 + kMs) << "not the queue's long lead of " << rig.queue.lead();
    for (int ms = 0; ms < 200; ++ms) {
        rig.play(1);
        ASSERT_GE(ahead(), 256 - kMs) << "the device stays fed at " << ms;
        ASSERT_LE(ahead(), 256 + kMs);
    }
    // Rendering nothing, the job waits for the next service() without a timer or a spin.
    live->quiet = true;
    rig.play(20);
    const int steps = live->steps;
    EXPECT_FALSE(rig.due) << "no timer while nobody keys";
    rig.queue.service();
    EXPECT_EQ(live->steps, steps + 1);
    live->quiet = false;
    rig.queue.service();
    EXPECT_GE(ahead(), 256) << "a key renders at once";
    EXPECT_TRUE(rig.due);
}

TEST(SoundQueueTest, EffectsHappenWhenTheClockReachesTheirSample) {
    Rig rig;
    std::vector<std::int64_t> shownAt;
    rig.queue.add([&] {
        rig.queue.timeline().Beep(800, 50);
        rig.queue.atEnd([&] { shownAt.push_back(rig.queue.played()); });
        rig.queue.timeline().Beep(32000, 150);
    });
    EXPECT_TRUE(shownAt.empty()) << "rendered, but not yet heard";
    ASSERT_TRUE(rig.due);
    EXPECT_EQ(rig.due->count(), 50'000) << "the timer is set for the effect";
    rig.play(49);
    EXPECT_TRUE(shownAt.empty());
    rig.play(1);
    ASSERT_EQ(shownAt.size(), 1u);
    EXPECT_EQ(shownAt[0], 50 * kMs);
}

TEST(SoundQueueTest, ARunWaitsForWhatIsBeforeItAndWhatFollowsWaitsForItsEnd) {
    Rig rig;
    rig.queue.add(rig.tones("sign", 1, 200));
    rig.queue.add(rig.run("run", 3));
    rig.queue.add(rig.tones("after", 1));
    rig.play(150);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"sign starts at 0"}))
        << "the run waits for the sign's end";
    rig.play(50);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"sign starts at 0", "sign played",
                                                 "run starts at 9600"}));
    rig.play(300);
    // The next sign starts only once the run has played: a run writes what it heard.
    EXPECT_EQ(rig.log, (std::vector<std::string>{"sign starts at 0", "sign played",
                                                 "run starts at 9600", "run played",
                                                 "after starts at 24000"}));
    rig.play(100);
    EXPECT_EQ(rig.log.back(), "after played");
}

TEST(SoundQueueTest, StopDropsWhatWasNotHeardAndEndsEveryJob) {
    Rig rig;
    bool effect = false;
    rig.queue.add(rig.run("run", 20));
    rig.queue.add([&] { rig.queue.atEnd([&] { effect = true; }); });
    rig.queue.add(rig.tones("sign", 1));
    rig.play(250);
    const std::int64_t heard = rig.queue.played();
    rig.queue.stop();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"run starts at 0", "run stopped", "sign stopped"}));
    EXPECT_FALSE(effect) << "an effect of a sound never heard";
    EXPECT_EQ(static_cast<std::int64_t>(rig.sink.sampleCount()), heard) << "the rest is dropped";
    EXPECT_FALSE(rig.queue.busy());
    // The next click sounds at once, right after what was heard.
    rig.queue.add(rig.tones("next", 1));
    EXPECT_EQ(static_cast<std::int64_t>(rig.sink.sampleCount()), heard + 100 * kMs);
}

TEST(SoundQueueTest, AJobThatGivesWayStopsForWhateverComesAfterIt) {
    Rig rig;
    auto practice = rig.run("practice", 100);
    practice->yields = true;
    Tones* given = practice.get();
    std::int64_t heard = -1;
    given->onEnd = [&] { heard = given->heardAtEnd; };
    rig.queue.add(std::move(practice));
    rig.play(120);
    rig.queue.add(rig.tones("sign", 1));
    EXPECT_EQ(rig.log.size(), 3u);
    EXPECT_EQ(rig.log[1], "practice interrupted");
    EXPECT_EQ(rig.log[2].substr(0, 15), "sign starts at ");
    // It hears where its sound stopped, not where the fade left the clock; the sign
    // follows the 120 ms heard of it.
    EXPECT_EQ(heard, 120 * kMs);
    EXPECT_EQ(rig.sink.sampleCount(), std::size_t{220 * kMs});
}

TEST(SoundQueueTest, CancellingAJobStopsItAloneWhetherItSoundsOrWaits) {
    Rig rig;
    auto waiting = rig.run("waiting", 2);
    SoundJob* waits = waiting.get();
    auto sounding = rig.run("sounding", 50);
    SoundJob* sounds = sounding.get();
    rig.queue.add(std::move(sounding));
    rig.queue.add(std::move(waiting));
    rig.queue.cancel(waits);
    rig.play(100);
    rig.queue.cancel(sounds);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"sounding starts at 0", "waiting stopped",
                                                 "sounding stopped"}));
}

TEST(SoundQueueTest, AnErrorEndsItsJobAndTheQueueGoesOn) {
    Rig rig;
    int errors = 0;
    rig.queue.setErrorHandler([&](std::exception_ptr) { ++errors; });
    rig.queue.add([&] {
        rig.queue.timeline().Beep(800, 50);
        throw std::runtime_error("No MCI device open");
    });
    rig.queue.add(rig.tones("next", 1));
    rig.play(200);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(rig.log.back(), "next played");
    const auto heard = test::SplitTimeline(rig.sink.samples());
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard[0].tone);
    EXPECT_EQ(heard[0].ms(), 150) << "what sounded before the error stays, the next follows";
}

// A live job renders again what the device has not taken (a key let go early): only that
// is replaced, and a step that replaces as much as it takes has still rendered, so the
// queue keeps its timer for the job's next step.
TEST(SoundQueueTest, ReplacingTheTailKeepsWhatPlayedAndTheTimer) {
    class Live : public SoundJob {
    public:
        int steps = 0;
        std::optional<std::int64_t> lead() const override { return 4800; }
        bool step(SoundQueue& queue) override {
            if (++steps == 2)
                queue.replaceTail(4800, [](std::span<const Sample> old) {
                    return std::vector<Sample>(old.size(), 2000);
                });
            else
                queue.append(std::vector<Sample>(steps == 1 ? 4800 : 1000, 1000));
            return true;
        }
    };
    Rig rig;
    auto owned = std::make_unique<Live>();
    Live* live = owned.get();
    rig.queue.add(std::move(owned));
    ASSERT_EQ(live->steps, 1);
    rig.sink.advance(1000);
    rig.queue.service(); // 1000 samples have played: 3800 are replaced, then 1000 follow
    EXPECT_EQ(live->steps, 3) << "a step that replaced what it took is no idle step";
    const auto& heard = rig.sink.samples();
    ASSERT_EQ(heard.size(), 5800u);
    EXPECT_EQ(std::count(heard.begin(), heard.begin() + 4800, Sample{1000}), 1000);
    EXPECT_EQ(std::count(heard.begin(), heard.begin() + 4800, Sample{2000}), 3800);
    EXPECT_EQ(rig.queue.end(), 5800);
    EXPECT_TRUE(rig.due) << "the job's next step is due";
}

} // namespace
} // namespace kelvo::audio
