// The sound device's sink over a fake device layer and a virtual clock: pacing, faults,
// fading out, closing while idle.
#include "audio/sdl_sink.h"
#include "audio/tone_shape.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace kelvo::audio;
using namespace std::chrono_literals;

namespace {

class VirtualClock : public SinkClock {
public:
    Duration now() override { return now_; }
    void sleepFor(Duration d) override { now_ += d; }

private:
    Duration now_ = 1h; // far from zero, as a real clock is
};

// A device that takes samples at the rate of the virtual clock, with faults to order.
class FakeDevice : public AudioDevice {
public:
    explicit FakeDevice(VirtualClock& clock) : clock_(clock) {}

    bool refuseSamples = false; // SDL_QueueAudio fails
    bool gone = false;          // unplugged
    bool stalled = false;       // takes nothing, never drains
    bool opens = true;
    int openCount = 0;
    bool isOpen = false;
    std::vector<Sample> played; // what the device took, in order

    int open(int, int, std::string& error) override {
        ++openCount;
        if (!opens) {
            error = "no such device";
            return 0;
        }
        isOpen = true;
        gone = false;
        lastTake_ = clock_.now();
        return 512;
    }
    void close() override {
        isOpen = false;
        queue_.clear();
    }
    bool queue(std::span<const Sample> samples, std::string& error) override {
        if (refuseSamples) {
            error = "queue refused";
            return false;
        }
        take();
        queue_.insert(queue_.end(), samples.begin(), samples.end());
        return true;
    }
    std::size_t queued() override {
        take();
        return queue_.size();
    }
    void clear() override { queue_.clear(); }
    void lock() override { take(); }
    void unlock() override {}
    bool lost() override { return gone; }
    const std::vector<Sample>& queue() const { return queue_; }

private:
    void take() {
        const auto now = clock_.now();
        auto n = static_cast<std::size_t>(std::chrono::duration<double>(now - lastTake_).count() *
                                          kSampleRate);
        if (stalled || !isOpen)
            n = 0;
        lastTake_ += std::chrono::duration_cast<SinkClock::Duration>(
            std::chrono::duration<double>(static_cast<double>(n) / kSampleRate));
        if (stalled)
            lastTake_ = now;
        n = std::min(n, queue_.size());
        played.insert(played.end(), queue_.begin(), queue_.begin() + static_cast<long>(n));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(n));
    }

    VirtualClock& clock_;
    std::vector<Sample> queue_;
    SinkClock::Duration lastTake_{};
};

struct Rig {
    VirtualClock clock;
    FakeDevice* device = nullptr;
    std::unique_ptr<SdlSink> sink;

    explicit Rig(std::chrono::milliseconds idleClose = 0ms) {
        auto fake = std::make_unique<FakeDevice>(clock);
        device = fake.get();
        SdlSink::Options options;
        options.clock = &clock;
        options.idleClose = idleClose;
        sink = std::make_unique<SdlSink>(std::move(fake), options);
    }

    // Plays the samples and tells how much virtual time it took.
    double playSeconds(const std::vector<Sample>& samples) {
        const auto start = clock.now();
        sink->play(samples);
        return std::chrono::duration<double>(clock.now() - start).count();
    }
};

std::vector<Sample> Seconds(double s, Sample value = 1000) {
    return std::vector<Sample>(static_cast<std::size_t>(s * kSampleRate), value);
}

constexpr double kLeadSeconds = 512.0 * kLeadPeriods / kSampleRate;

} // namespace

TEST(SdlSinkTest, PlayReturnsWithTheLeadQueued) {
    Rig rig;
    EXPECT_NEAR(rig.playSeconds(Seconds(1.0)), 1.0 - kLeadSeconds, 0.003);
    EXPECT_LE(rig.device->queue().size(), 512u * kLeadPeriods);
}

// Every fault is told once on stderr, and the sound still takes its time: the window's
// timing stays as it was, and nothing waits for ever.
TEST(SdlSinkTest, DeviceFaultsAreReportedAndPaced) {
    struct Case {
        const char* name;
        void (*fault)(FakeDevice&);
        const char* message;
    };
    const Case cases[] = {
        {"queue refused", [](FakeDevice& d) { d.refuseSamples = true; },
         "kelvo: the sound device refused samples (queue refused)\n"},
        {"unplugged", [](FakeDevice& d) { d.gone = true; },
         "kelvo: the sound device stopped (it went away); playing silently\n"},
        {"never drains", [](FakeDevice& d) { d.stalled = true; },
         "kelvo: the sound device stopped (it does not play); playing silently\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.device->opens = false; // a lost device stays away during this test
        rig.playSeconds(Seconds(0.2));
        c.fault(*rig.device);
        testing::internal::CaptureStderr();
        const double first = rig.playSeconds(Seconds(2.0));
        const double second = rig.playSeconds(Seconds(2.0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        // Paced: each block takes its length, less the lead (a queue that stalls is
        // given up after a second of not draining, and the rest paced).
        EXPECT_NEAR(first, 2.0 - kLeadSeconds / 2, kLeadSeconds / 2 + 0.005);
        EXPECT_NEAR(second, 2.0, 0.005);
    }
}

TEST(SdlSinkTest, AnUnpluggedDeviceIsUsedAgainWhenItIsBack) {
    Rig rig;
    rig.device->gone = true;
    testing::internal::CaptureStderr();
    rig.playSeconds(Seconds(0.5, 1));
    rig.device->played.clear();
    rig.playSeconds(Seconds(1.0, 2)); // a second later: the default device opens again
    rig.playSeconds(Seconds(0.5, 3));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("went away"), std::string::npos);
    EXPECT_NE(told.find("playing through the sound device again"), std::string::npos);
    EXPECT_EQ(rig.device->openCount, 2);
    ASSERT_FALSE(rig.device->played.empty());
    EXPECT_EQ(rig.device->played.back(), 3); // the latest sound went to the device
}

TEST(SdlSinkTest, FadeOutEndsWhatSoundsOverAToneEdgeAndDropsTheRest) {
    Rig rig;
    rig.sink->play(Seconds(0.5, 8000));
    ASSERT_GT(rig.device->queue().size(), kRampSamples);
    rig.sink->fadeOut();
    const std::vector<Sample>& left = rig.device->queue();
    ASSERT_EQ(left.size(), kRampSamples);
    EXPECT_LE(std::abs(left.front() - 8000), 1); // goes on from where it stands
    for (std::size_t i = 1; i < left.size(); ++i)
        EXPECT_LE(left[i], left[i - 1]); // falls, and never jumps
    EXPECT_LE(left.back(), 5);
}

// The queue streams seconds ahead at a time (a whole group of a run): the fade still
// starts from the sample that plays next, not from one handed over later.
TEST(SdlSinkTest, FadeOutStartsFromTheNextSampleHoweverMuchIsQueued) {
    Rig rig;
    rig.sink->stream(Seconds(1.5, 1000));
    rig.sink->stream(Seconds(1.5, 8000));
    rig.sink->fadeOut();
    const std::vector<Sample>& left = rig.device->queue();
    ASSERT_EQ(left.size(), kRampSamples);
    EXPECT_LE(std::abs(left.front() - 1000), 1);
}

// A live tone let go renders again what it rendered ahead: only what the device still
// queues, the newest samples first, is replaced; what stays keeps its order, and the refill
// follows it at once.
TEST(SdlSinkTest, ReplaceTailReplacesOnlyTheNewestSamplesStillQueued) {
    std::vector<Sample> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<Sample>(i + 1);
    struct Case {
        std::size_t most;
        std::size_t refill; // samples put in their place
        std::size_t taken;
    };
    for (const Case c : {Case{0, 5, 0}, Case{300, 300, 300}, Case{300, 40, 300},
                         Case{5000, 700, 1000}}) {
        Rig rig;
        rig.sink->stream(ramp);
        std::size_t given = 0;
        const std::size_t taken = rig.sink->replaceTail(c.most, [&](std::span<const Sample> old) {
            given = old.size();
            EXPECT_EQ(old.front(), static_cast<Sample>(ramp.size() - old.size() + 1));
            return std::vector<Sample>(c.refill, -7);
        });
        EXPECT_EQ(taken, c.taken) << c.most;
        EXPECT_EQ(given, c.taken) << "the refill sees what it replaces";
        const std::vector<Sample>& left = rig.device->queue();
        const std::size_t kept = ramp.size() - c.taken;
        const std::size_t refilled = c.taken > 0 ? c.refill : 0;
        ASSERT_EQ(left.size(), kept + refilled) << c.most;
        EXPECT_TRUE(std::equal(left.begin(), left.begin() + static_cast<long>(kept), ramp.begin()));
        EXPECT_TRUE(std::all_of(left.begin() + static_cast<long>(kept), left.end(),
                                [](Sample v) { return v == -7; }));
    }

    Rig played;
    played.sink->stream(ramp);
    played.clock.sleepFor(std::chrono::milliseconds(10)); // 480 samples taken
    auto none = [](std::span<const Sample>) { return std::vector<Sample>{}; };
    EXPECT_EQ(played.sink->replaceTail(1000, none), 520u) << "what the device took has sounded";
    EXPECT_EQ(played.device->played.size(), 480u);

    Rig lost;
    lost.device->gone = true;
    lost.sink->stream(ramp);
    EXPECT_EQ(lost.sink->replaceTail(1000, none), 0u) << "a lost device is paced: nothing to take";
}

TEST(SdlSinkTest, TheDeviceClosesWhenIdleAndOpensAgainOnAPress) {
    Rig rig(20ms);
    rig.sink->play(Seconds(0.01));
    rig.clock.sleepFor(1s); // everything played
    for (int i = 0; i < 500 && rig.sink->deviceOpen(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(rig.sink->deviceOpen());
    EXPECT_FALSE(rig.device->isOpen);
    rig.sink->prepare();
    EXPECT_TRUE(rig.device->isOpen);
    EXPECT_EQ(rig.device->openCount, 2);
    rig.sink->play(Seconds(0.01, 7));
    EXPECT_EQ(rig.device->queue().back(), 7);
}
