// A key on a serial port's lines, through a fake line source on a virtual clock: its
// presses sound and decode as the keyboard's, its paddles drive the keyer, and a port that
// cannot be opened or that goes away says why and lets go of the key.
#include "sending/serial_key_reader.h"
#include "sending/serial_keying.h"

#include "scratch_files.h"
#include "sending_fixture.h"
#include "timeline_analysis.h"
#include "utf8.h"

#include "audio/live_tone.h"
#include "audio/recording_sink.h"
#include "audio/tone_shape.h"
#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <span>

using namespace kelvo;
using namespace std::chrono_literals;
using kelvo::test::Utf8;

namespace {

constexpr int kMs = audio::kSampleRate / 1000;
constexpr auto kRamp = static_cast<std::int64_t>(audio::kRampSamples);
constexpr unsigned kCts = static_cast<unsigned>(ModemLine::Cts);
constexpr unsigned kDsr = static_cast<unsigned>(ModemLine::Dsr);
constexpr unsigned kDcd = static_cast<unsigned>(ModemLine::Dcd);
constexpr unsigned kRi = static_cast<unsigned>(ModemLine::Ri);

// The lines of a port as a script on a virtual clock: each wait returns the next change at
// its time; after the last one the wait blocks until woken, or the port fails as an
// unplugged adapter does.
class FakeLines : public ModemLines {
public:
    struct Change {
        KeyTime at;
        ModemLineSet lines;
    };
    struct Script {
        std::vector<Change> changes;
        ModemLineSet atOpen = 0;
        std::optional<KeyTime> unplugAt;
    };
    explicit FakeLines(Script script) : script_(std::move(script)), lines_(script_.atOpen) {}

    static TimePoint Origin() { return TimePoint{} + 1h; }
    static KeyTime TimeOf(TimePoint at) {
        return std::chrono::duration_cast<KeyTime>(at - Origin());
    }

    void Open(const std::string&) override {}
    bool Wait() override {
        std::unique_lock lock(mutex_);
        if (next_ < script_.changes.size()) {
            now_ = script_.changes[next_].at;
            lines_ = script_.changes[next_].lines;
            ++next_;
            return true;
        }
        if (script_.unplugAt) {
            now_ = *script_.unplugAt;
            throw SerialKeyError("The adapter went away.");
        }
        woken_.wait(lock, [this] { return wake_; });
        return false;
    }
    ModemLineSet Read() override {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    void Wake() override {
        const std::lock_guard lock(mutex_);
        wake_ = true;
        woken_.notify_all();
    }
    TimePoint Now() const override {
        const std::lock_guard lock(mutex_);
        return Origin() + now_;
    }

private:
    Script script_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    std::size_t next_ = 0;
    ModemLineSet lines_;
    KeyTime now_{0};
    bool wake_ = false;
};

// The reader on its thread: its events once `count` have come (the window takes them as
// they are posted to it; here they are taken together and then played in their order).
std::vector<SerialEvent> ReadEvents(FakeLines::Script script, std::size_t count,
                                    bool* endedByItself = nullptr) {
    std::mutex mutex;
    std::condition_variable told;
    std::size_t seen = 0;
    SerialKeyReader reader(std::make_unique<FakeLines>(std::move(script)), "/dev/ttyUSB0", [&] {
        const std::lock_guard lock(mutex);
        ++seen;
        told.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        // Only a guard against a hang: the fake answers at once.
        EXPECT_TRUE(told.wait_for(lock, 20s, [&] { return seen >= count; }));
    }
    if (endedByItself) {
        // A failure is the thread's last event: it ends by itself.
        for (int i = 0; i < 2000 && !reader.Ended(); ++i)
            std::this_thread::sleep_for(1ms);
        *endedByItself = reader.Ended();
    }
    reader.Stop(); // wakes a thread that blocks in the wait
    EXPECT_TRUE(reader.Ended());
    return reader.Take();
}

// The sending window's part: a keying session, the lines mapped onto it, its sidetone on
// a recording whose device plays one millisecond's samples per millisecond of the clock.
struct Rig {
    audio::RecordingSink sink;
    audio::SoundQueue queue{sink};
    audio::LiveTone* tone = nullptr;
    std::optional<audio::SoundQueue::Clock> due;
    KeyTime now{0};
    KeyTime dueAt{0};
    KeyingSession session;
    SerialKeying keying;
    std::string failure;

    explicit Rig(KeyingOptions options, SerialWiring wiring = {}) : session(options) {
        sink.holdClock(true);
        queue.setScheduler([this](std::optional<audio::SoundQueue::Clock> d) {
            due = d;
            if (d)
                dueAt = now + *d;
        });
        auto owned = std::make_unique<audio::LiveTone>(700, audio::kSampleRate, 256);
        tone = owned.get();
        tone->setPacer([this](KeyTime until) {
            const auto hold = session.PaceKeyer(until);
            for (const KeyEdge& e : session.TakeToneEdges())
                tone->key(e.down, e.at);
            return hold;
        });
        queue.add(std::move(owned));
        keying.SetWiring(wiring, session, KeyTime{0});
    }
    void play(KeyTime until) {
        while (now < until) {
            sink.advance(static_cast<std::size_t>(kMs));
            now += 1ms;
            if (due && now >= dueAt)
                queue.service();
            if (const auto next = session.NextDue(); next && *next <= now)
                session.AdvanceTo(now);
        }
    }
    void fed() {
        for (const KeyEdge& e : session.TakeToneEdges())
            tone->key(e.down, e.at);
        queue.service();
        if (tone->lastRise() >= 0 && (rises.empty() || rises.back() != tone->lastRise()))
            rises.push_back(tone->lastRise());
    }
    // Where each tone of a held key began on the timeline. The device renders nothing
    // while the key is up, so the tones follow one another on the recording: each is heard
    // from its rise to its last sound before the next.
    std::vector<std::int64_t> rises;
    std::vector<std::int64_t> heldTones() const {
        std::vector<std::int64_t> lengths;
        const std::span<const audio::Sample> all(sink.samples());
        for (std::size_t i = 0; i < rises.size(); ++i) {
            const auto from = static_cast<std::size_t>(rises[i]);
            const std::size_t to =
                i + 1 < rises.size() ? static_cast<std::size_t>(rises[i + 1]) : all.size();
            const test::Stretch heard = test::HeardSpan(all.subspan(from, to - from));
            lengths.push_back(static_cast<std::int64_t>(heard.begin + heard.length));
        }
        return lengths;
    }
    // The events as the window takes them: each when it is posted, a moment after its
    // time, which its own time places.
    void take(const std::vector<SerialEvent>& events) {
        for (const SerialEvent& e : events) {
            const KeyTime at = FakeLines::TimeOf(e.at);
            play(at + 2ms);
            switch (e.kind) {
            case SerialEvent::Kind::Opened:
                keying.Opened(e.lines);
                break;
            case SerialEvent::Kind::Lines:
                keying.Lines(e.lines, at, session);
                break;
            case SerialEvent::Kind::Failed:
                keying.Lost(session, at);
                failure = e.message;
                break;
            }
            fed();
        }
    }
    std::vector<test::Stretch> tones() const {
        std::vector<test::Stretch> out;
        for (const test::Stretch& s : test::SplitTimeline(sink.samples()))
            if (s.tone)
                out.push_back(s);
        return out;
    }
};

// A held key's tone: as long as it was held, and its fall. The last samples of the fall
// round to silence where the sine is near zero: up to 10 samples (0.2 ms) are not heard.
void ExpectHeldTone(std::int64_t length, KeyTime held) {
    const std::int64_t samples = held.count() * kMs / 1000;
    EXPECT_GE(length, samples + std::min(samples, kRamp) - 10) << held.count();
    EXPECT_LE(length, samples + std::min(samples, kRamp) + 1) << held.count();
}

} // namespace

TEST(SerialKey, AStraightKeyOnCtsSoundsAndDecodesAsItIsHeld) {
    constexpr KeyTime kDot{80'000}; // 15 WPM
    const Keying paris =
        KeyingOf(test::KeyText(U"PARIS", Layout::Lat, test::Sender{kDot}), KeyTime{500'000});
    FakeLines::Script script;
    script.atOpen = kRi; // a line that is on and wired to nothing
    for (std::size_t i = 0; i < paris.size(); ++i) {
        // DSR and DCD come and go as well: only CTS keys.
        const ModemLineSet others = kRi | (i % 3 == 0 ? kDsr : 0u) | (i == 5 ? kDcd : 0u);
        script.changes.push_back({paris[i].at, (paris[i].down ? kCts : 0u) | others});
    }
    const std::vector<SerialEvent> events = ReadEvents(script, 1 + script.changes.size());
    ASSERT_EQ(events.size(), 1 + script.changes.size());
    EXPECT_EQ(events[0].kind, SerialEvent::Kind::Opened);
    EXPECT_EQ(events[0].lines, kRi);
    for (std::size_t i = 0; i < paris.size(); ++i)
        EXPECT_EQ(FakeLines::TimeOf(events[i + 1].at), paris[i].at) << "timed as woken";

    Rig rig({SendingKey::Straight, 15, false, Layout::Lat});
    rig.take(events);
    rig.play(paris.back().at + 1s);
    EXPECT_EQ(rig.session.keying(), paris) << "each edge at its own time";
    EXPECT_EQ(Utf8(rig.session.Text()), "PARIS ");
    const auto tones = rig.heldTones();
    ASSERT_EQ(tones.size(), paris.size() / 2);
    for (std::size_t i = 0; i < tones.size(); ++i)
        ExpectHeldTone(tones[i], paris[2 * i + 1].at - paris[2 * i].at);
}

TEST(SerialKey, PaddleLinesDriveTheKeyerToElementsOfExactLength) {
    constexpr std::size_t kDot = 60 * kMs; // 20 WPM
    struct Case {
        const char* what;
        SerialWiring wiring;
        bool reversed;
        ModemLineSet held;      // from 0 to 250 ms
        std::vector<int> marks; // in dots, in order
    };
    const Case cases[] = {
        {"dot paddle on CTS", {}, false, kCts, {1, 1, 1}},
        {"dash paddle on DSR", {}, false, kDsr, {3, 3}},
        {"reversed: CTS sends dashes", {}, true, kCts, {3, 3}},
        {"the dot paddle on DCD", {ModemLine::Dcd, ModemLine::Ri}, false, kDcd, {1, 1, 1}},
        {"a line wired to nothing", {ModemLine::Dcd, ModemLine::Ri}, false, kCts, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLines::Script script;
        script.changes = {{KeyTime{100'000}, c.held}, {KeyTime{350'000}, 0}};
        Rig rig({SendingKey::IambicB, 20, c.reversed, Layout::Lat}, c.wiring);
        rig.take(ReadEvents(script, 3));
        rig.play(KeyTime{2'000'000});
        const auto tones = rig.tones();
        ASSERT_EQ(tones.size(), c.marks.size())
            << test::Describe(test::SplitTimeline(rig.sink.samples()));
        // Each heard where the main window's element of that length is heard, its edges
        // inside it; the first tone opens the recording, so its end places the elements.
        auto model = [](int dots) {
            return test::HeardSpan(
                audio::ToneSamples(static_cast<std::size_t>(dots) * kDot, 700, audio::kSampleRate));
        };
        if (tones.empty())
            continue;
        const std::size_t origin =
            tones[0].begin + tones[0].length - model(c.marks[0]).begin - model(c.marks[0]).length;
        std::size_t start = 0;
        for (std::size_t i = 0; i < tones.size(); ++i) {
            const test::Stretch heard = model(c.marks[i]);
            EXPECT_EQ(tones[i].begin + tones[i].length - origin, start + heard.begin + heard.length)
                << i;
            if (i > 0) {
                EXPECT_EQ(tones[i].begin - origin, start + heard.begin) << i;
            }
            start += static_cast<std::size_t>(c.marks[i] + 1) * kDot;
        }
    }
}

TEST(SerialKey, ASqueezeOnBothLinesSendsIambicB) {
    // "C" as the keyboard's paddles send it: dash first, dot pressed 10 ms later, both let
    // go in the second dash; mode B adds the last dot.
    const KeyTime dot{60'000};
    FakeLines::Script script;
    script.changes = {{KeyTime{0}, kDsr}, {KeyTime{10'000}, kDsr | kCts}, {9 * dot, 0}};
    Rig rig({SendingKey::IambicB, 20, false, Layout::Lat});
    rig.take(ReadEvents(script, 4));
    rig.play(KeyTime{3'000'000});
    EXPECT_EQ(rig.session.keying(), (Keying{{true, KeyTime{0}},
                                            {false, 3 * dot},
                                            {true, 4 * dot},
                                            {false, 5 * dot},
                                            {true, 6 * dot},
                                            {false, 9 * dot},
                                            {true, 10 * dot},
                                            {false, 11 * dot}}));
    EXPECT_EQ(Utf8(rig.session.Text()), "C ");
    EXPECT_EQ(rig.tones().size(), 4u);
}

TEST(SerialKey, AnAdapterUnpluggedWhileTheKeyIsHeldEndsTheKeyingThere) {
    FakeLines::Script script;
    script.changes = {{KeyTime{100'000}, kCts}, {KeyTime{180'000}, 0}, {KeyTime{300'000}, kCts}};
    script.unplugAt = KeyTime{420'000};
    bool ended = false;
    const std::vector<SerialEvent> events = ReadEvents(script, 5, &ended);
    EXPECT_TRUE(ended) << "the thread ends by itself when the port fails";
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events.back().kind, SerialEvent::Kind::Failed);
    EXPECT_EQ(events.back().message, "The adapter went away.");

    Rig rig({SendingKey::Straight, 15, false, Layout::Lat});
    rig.take(events);
    rig.play(KeyTime{2'000'000});
    EXPECT_EQ(rig.failure, "The adapter went away.");
    EXPECT_EQ(rig.session.keying(), (Keying{{true, KeyTime{100'000}},
                                            {false, KeyTime{180'000}},
                                            {true, KeyTime{300'000}},
                                            {false, KeyTime{420'000}}}))
        << "the key held is let go when the port went";
    EXPECT_FALSE(rig.session.Sounding(KeyTime{500'000}));
    const auto tones = rig.heldTones();
    ASSERT_EQ(tones.size(), 2u);
    ExpectHeldTone(tones[0], 80ms);
    ExpectHeldTone(tones[1], 120ms);
}

TEST(SerialKey, APortThatCannotOpenSaysWhyAndTheThreadEnds) {
    struct Failing : FakeLines {
        Failing() : FakeLines({}) {}
        void Open(const std::string& path) override {
            throw SerialKeyError("There is no serial port " + path + ".");
        }
    };
    SerialKeyReader reader(std::make_unique<Failing>(), "/dev/ttyUSB7", [] {});
    for (int i = 0; i < 2000 && !reader.Ended(); ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(reader.Ended());
    const auto events = reader.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, SerialEvent::Kind::Failed);
    EXPECT_EQ(events[0].message, "There is no serial port /dev/ttyUSB7.");
}

// The real port's messages, on paths that are not ports.
TEST(SerialPort, APathThatIsThereNotOrIsNoPortSaysSo) {
    test::ScratchFolder scratch("kelvo-serial");
    const std::string missing = (scratch.path() / "ttyUSB9").string();
    const std::string file = (scratch.path() / "plain").string();
    test::WriteFileText(file, "not a port");
    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases = {
        {missing, "There is no serial port " + missing +
                      ": plug the adapter in, press \"Refresh\" and choose its port."},
        {file, file + " is not a serial port with modem lines: choose the port of your adapter."},
    };
    // A pseudo-terminal has no modem lines.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
        const std::string pty = ::ptsname(master);
        cases.push_back({pty, pty + " is not a serial port with modem lines: choose the port "
                                    "of your adapter."});
    }
    for (const Case& c : cases) {
        serial::SerialPort port;
        try {
            port.Open(c.path);
            ADD_FAILURE() << c.path << " opened";
        } catch (const SerialKeyError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    if (master >= 0)
        ::close(master);
}

// Root opens anything: run as an unprivileged user (setpriv).
TEST(SerialPort, APortTheUserMayNotOpenNamesTheGroupThatGrantsAccess) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens anything: run as an unprivileged user (setpriv)";
    test::ScratchFolder scratch("kelvo-serial");
    const std::string path = (scratch.path() / "ttyUSB0").string();
    test::WriteFileText(path, "");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const struct group* g = ::getgrgid(st.st_gid);
    ASSERT_TRUE(g);
    const std::string group = g->gr_name;
    serial::SerialPort port;
    try {
        port.Open(path);
        ADD_FAILURE() << "opened";
    } catch (const SerialKeyError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Access denied: you may not open " + path + ": add yourself to the group \"" +
                      group + "\" (sudo adduser $USER " + group + "), then log in again.");
    }
}

TEST(SerialPort, TheMessageForAPortOfRootSaysToAskForAccess) {
    EXPECT_EQ(serial::OpenFailure("/", EACCES),
              "Access denied: you may not open /: ask for read and write access to it.");
}
