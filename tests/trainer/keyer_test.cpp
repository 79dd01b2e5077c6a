// The keyer: element and gap lengths on the recorded timeline, and the call order on
// both devices.
#include "code/keyer.h"

#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"
#include "timeline_analysis.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace kelvo {
namespace {

using test::SamplesOf;

// Records what the keyer asks of its devices.
class DeviceLog : public audio::SpeakerOutput, public audio::WaveOutput {
public:
    // Nothing sounds and no time passes; the call is only written down with its arguments, so a
    // test can check both pitch and length.
    void Beep(int freq, int ms) override {
        add("Beep(" + std::to_string(freq) + "," + std::to_string(ms) + ")");
    }
    // Kept out of the log, which holds only the calls that act on a device.
    void setFileName(const std::string& f) override { file_ = f; }
    const std::string& fileName() const override { return file_; }
    void Open() override { add("Open"); }
    void Play() override { add("Play"); }
    void Pause() override { add("Pause"); }
    void Stop() override { add("Stop"); }
    void Previous() override { add("Previous"); }

    // Both devices write to this one string, separated by spaces, so it shows the order of calls
    // between speaker and wave player as well as within each.
    std::string calls;

private:
    void add(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }
    std::string file_;
};

// A keyer whose two devices are one timeline, recorded in the sink. The order of the members
// matters: they are built from top to bottom, and each is handed the one before it.
struct KeyerOnTimeline {
    audio::RecordingSink sink;
    audio::SoundTimeline timeline{sink};
    Keyer keyer{timeline, timeline.player()};
    KeyerOnTimeline() { keyer.SetStartupValues(); }
    // The recording as tones and silences with their milliseconds: "t50 s150" is a 50 ms tone
    // followed by 150 ms of silence.
    std::string described() const { return test::Describe(test::SplitTimeline(sink.samples())); }
};

TEST(KeyerTest, StartupValues) {
    DeviceLog log;
    Keyer keyer(log, log);
    EXPECT_EQ(keyer.state().DotTime, 0); // nothing until the window starts up
    keyer.SetStartupValues();
    const KeyerState& s = keyer.state();
    EXPECT_EQ(s.DotTime, 50);
    // Three dots long at the starting tempo. It is a value of its own, so it stays at 150 when
    // DotTime is changed alone.
    EXPECT_EQ(s.DashTime, 150);
    EXPECT_EQ(s.WordGapTime, 450);
    EXPECT_EQ(s.ToneFreq, 800);
    EXPECT_EQ(s.SilentFreq, 32000);
    EXPECT_EQ(s.SoundCardMode, 0);
}

TEST(KeyerTest, ElementAndGapLengthsOnTheTimeline) {
    const struct {
        const char* what;
        int dotTime;
        std::string sign; // empty: a word gap
        std::string expected;
    } cases[] = {
        {"E", 50, ".", "t50 s150"},
        {"A", 50, ".-", "t50 s50 t150 s150"},
        {"six elements", 50, "-.--.-", "t150 s50 t50 s50 t150 s50 t150 s50 t50 s50 t150 s150"},
        {"tempo 30", 30, ".-.", "t30 s30 t150 s30 t30 s150"},
        {"tempo 100", 100, "-..", "t150 s100 t100 s100 t100 s150"},
        {"word gap at 50", 50, "", "s450"},
        {"word gap at 30", 30, "", "s450"},
    };
    // The gap inside a sign follows DotTime, while dashes, the gap after a sign and the word gap
    // keep their startup lengths. At tempo 30, ".-." gives 30 on, 30 off, 150 on, 30 off, 30 on,
    // then 150 off.
    for (const auto& c : cases) {
        // Built anew for each case, so the recording holds that case alone.
        KeyerOnTimeline k;
        k.keyer.state().DotTime = c.dotTime; // the tempo bar moves DotTime alone
        if (c.sign.empty())
            k.keyer.CQClick();
        else
            k.keyer.PlaySign({c.sign});
        EXPECT_EQ(k.described(), c.expected) << c.what;
    }
}

TEST(KeyerTest, ThousandSignsEndExactlyWhereTheirLengthsSay) {
    KeyerOnTimeline k;
    const std::string signs[] = {".-", "-...", "......", "-", "--..--"};
    // The running length in samples, which is also the exact place where the next sign should
    // start.
    std::size_t expected = 0;
    std::vector<std::size_t> onsets;
    for (int i = 0; i < 1000; ++i) {
        const std::string& sign = signs[i % 5];
        onsets.push_back(expected);
        k.keyer.PlaySign({sign});
        // Each element adds its tone and the silence after it, 50 ms inside the sign and 150 ms
        // after its last element: ".-" adds 50 + 50 + 150 + 150 = 400 ms.
        for (std::size_t e = 0; e < sign.size(); ++e)
            expected +=
                SamplesOf(sign[e] == '-' ? 150 : 50) + SamplesOf(e + 1 < sign.size() ? 50 : 150);
        // A word gap follows signs 0, 7, 14 and so on up to 994, 143 in all, so that gaps fall
        // after each of the five signs.
        if (i % 7 == 0) {
            k.keyer.CQClick();
            expected += SamplesOf(450);
        }
    }
    ASSERT_EQ(k.sink.samples().size(), expected);
    // Every sign's first tone starts the same few samples after its exact place.
    const auto stretches = test::SplitTimeline(k.sink.samples());
    std::vector<std::size_t> toneStarts;
    for (const auto& st : stretches)
        if (st.tone)
            toneStarts.push_back(st.begin);
    std::set<std::size_t> leads;
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        // Finds the first tone at or after the sign's place. A tone that came too early would be
        // passed over for the next one, giving a much larger lead and so a second value in the
        // set.
        const auto next = std::lower_bound(toneStarts.begin(), toneStarts.end(), onsets[i]);
        ASSERT_NE(next, toneStarts.end());
        leads.insert(*next - onsets[i]);
    }
    ASSERT_EQ(leads.size(), 1u); // the same lead everywhere: nothing drifts
    EXPECT_LT(*leads.begin(), 8u);
}

TEST(KeyerTest, SpeakerMakesTwoCallsAnElement) {
    DeviceLog log;
    Keyer keyer(log, log);
    keyer.SetStartupValues();
    keyer.PlaySign({".-"});
    // Silence is a beep too, at SilentFreq. The last one is 150 ms instead of 50, which separates
    // this sign from the next.
    EXPECT_EQ(log.calls, "Beep(800,50) Beep(32000,50) Beep(800,150) Beep(32000,150)");
}

TEST(KeyerTest, WavePlayerIsPlayedAndPausedAroundSilentBeeps) {
    DeviceLog log;
    Keyer keyer(log, log);
    keyer.SetStartupValues();
    keyer.state().SoundCardMode = 1;
    keyer.PlaySign({".-"});
    // With the sound card the beeps are all silent and only measure time: the player runs during
    // the element's beep and is paused during the gap's. Previous comes once, after the last gap,
    // and takes the file back to its start for the next sign.
    EXPECT_EQ(log.calls, "Play Beep(32000,50) Pause Beep(32000,50) Play Beep(32000,150) Pause "
                         "Beep(32000,150) Previous");
    log.calls.clear();
    keyer.CQClick(); // the word gap leaves the player alone
    EXPECT_EQ(log.calls, "Beep(32000,450)");
}

class KeyerWaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the running test's name, so tests of this fixture do not share a file
        // or delete each other's when run side by side.
        dir_ = std::filesystem::temp_directory_path() /
               ("kelvo-keyer-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        // Set here because building the fixture's keyer has already applied the startup values,
        // which select the speaker.
        k_.keyer.state().SoundCardMode = 1;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes a tone file of the given length and opens it in the player, whose file name has to be
    // set before Open. The samples are returned so that the recording can be compared with them.
    std::vector<std::int16_t> openTone(int ms) {
        auto samples = test::SineSamples(400, ms);
        const std::string file = (dir_ / "tone.wav").string();
        test::WriteWave(file, samples);
        k_.timeline.player().setFileName(file);
        k_.timeline.player().Open();
        return samples;
    }

    // True when the recording from `at` matches the file from `from` for `count`
    // samples, leaving out the 5 ms edges that are shaped.
    bool sounds(const std::vector<std::int16_t>& file, std::size_t at, std::size_t from,
                std::size_t count) const {
        const auto& s = k_.sink.samples();
        // Written as a sum because count is unsigned: count - 240 would wrap round for a short
        // stretch. A stretch of 480 samples or fewer has nothing left between its edges and counts
        // as matching.
        for (std::size_t i = 240; i + 240 < count; ++i)
            if (s[at + i] != file[from + i])
                return false;
        return true;
    }

    std::filesystem::path dir_;
    KeyerOnTimeline k_;
};

TEST_F(KeyerWaveTest, DotAndDashSoundSuccessiveStretchesAndEverySignStartsAtTheTop) {
    const auto file = openTone(2000);
    k_.keyer.PlaySign({".-"});
    k_.keyer.PlaySign({".-"});
    EXPECT_EQ(k_.described(), "t50 s50 t150 s150 t50 s50 t150 s150");
    for (std::size_t sign : {0u, 1u}) {
        // One ".-" lasts 400 ms with its closing gap, so the second sign begins there.
        const std::size_t base = sign * SamplesOf(400);
        EXPECT_TRUE(sounds(file, base, 0, SamplesOf(50))) << "dot of sign " << sign;
        // The dash starts 100 ms into the sign but 50 ms into the file, because the player stood
        // paused during the gap after the dot.
        EXPECT_TRUE(sounds(file, base + SamplesOf(100), SamplesOf(50), SamplesOf(150)))
            << "dash of sign " << sign;
    }
    EXPECT_EQ(k_.timeline.player().position(), 0u);
}

TEST_F(KeyerWaveTest, FileShorterThanTheSign) {
    const auto file = openTone(100);
    k_.keyer.PlaySign({"--"});
    // The file runs out 100 ms into the first dash: the rest of it is silent, and the
    // second dash starts the file again from its beginning.
    EXPECT_EQ(k_.described(), "t100 s100 t100 s200");
    EXPECT_TRUE(sounds(file, 0, 0, SamplesOf(100)));
    // The second dash begins at 150 + 50 = 200 ms in the recording.
    EXPECT_TRUE(sounds(file, SamplesOf(200), 0, SamplesOf(100)));
}

TEST_F(KeyerWaveTest, NoFileOpenReportsAndSoundsNothing) {
    // Tried twice to show that a failed sign leaves nothing behind that changes the next attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            k_.keyer.PlaySign({".-"});
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No MCI device open");
        }
    }
    // Not even silence was recorded, so the error stops the sign before its first beep.
    EXPECT_TRUE(k_.sink.samples().empty());
}

} // namespace
} // namespace kelvo
