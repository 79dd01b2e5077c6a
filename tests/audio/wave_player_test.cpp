// The wave player: opening files of any common format, and the five operations.
#include "audio/recording_sink.h"
#include "audio/sound_timeline.h"
#include "timeline_analysis.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>

namespace kelvo::audio {
namespace {

namespace fs = std::filesystem;
using Mode = WavePlayer::Mode;
using test::SamplesOf;

class WavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kelvo-wave-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::string writeTone(const std::string& name, int ms, test::WaveFormat format = {}) {
        test::WriteWave(path(name), test::SineSamples(400, ms, format.rate), format);
        return path(name);
    }

    void expectOpenFails(WavePlayer& player, const std::string& file, const std::string& reason) {
        player.setFileName(file);
        try {
            player.Open();
            FAIL() << "Open of " << file << " succeeded";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + file + "\". ", 0), 0u)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
        EXPECT_FALSE(player.isOpen());
        EXPECT_THROW(player.Play(), std::runtime_error);
    }

    fs::path dir_;
};

TEST_F(WavePlayerTest, OpensCommonPcmFormatsAtTheTimelineRate) {
    const test::WaveFormat formats[] = {
        {48000, 1, 16}, {44100, 1, 16}, {22050, 1, 16}, {48000, 2, 16},
        {44100, 2, 8},  {22050, 1, 8},  {48000, 1, 8},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " ch, " +
                     std::to_string(f.bits) + " bit");
        RecordingSink sink;
        SoundTimeline timeline(sink);
        WavePlayer& player = timeline.player();
        player.setFileName(writeTone("tone.wav", 500, f));
        player.Open();
        EXPECT_EQ(player.mode(), Mode::Stopped);
        EXPECT_EQ(player.position(), 0u);
        EXPECT_NEAR(double(player.length()), double(SamplesOf(500)), 100.0);

        player.Play();
        timeline.Beep(32000, 300);
        EXPECT_NEAR(test::MeasureFrequency(sink.samples()), 400.0, 1.0);
    }
}

TEST_F(WavePlayerTest, OpenFailureLeavesNoFileOpen) {
    WavePlayer player;
    player.setFileName(writeTone("good.wav", 100));
    player.Open();
    ASSERT_TRUE(player.isOpen());

    expectOpenFails(player, path("missing.wav"), "No such file or directory");

    std::ofstream(path("corrupt.wav"), std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    expectOpenFails(player, path("corrupt.wav"), "");
    std::ofstream(path("text.wav")) << "just some text, not a wave file at all";
    expectOpenFails(player, path("text.wav"), "");
    std::ofstream(path("empty.wav"));
    expectOpenFails(player, path("empty.wav"), "");
    expectOpenFails(player, dir_.string(), "");
}

TEST_F(WavePlayerTest, OperationsNeedAnOpenFile) {
    WavePlayer player;
    for (auto op :
         {&WavePlayer::Play, &WavePlayer::Pause, &WavePlayer::Stop, &WavePlayer::Previous}) {
        try {
            (player.*op)();
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No MCI device open");
        }
    }
}

TEST_F(WavePlayerTest, OperationsFollowTheTable) {
    RecordingSink sink;
    SoundTimeline timeline(sink);
    WavePlayer& player = timeline.player();
    player.setFileName(writeTone("tone.wav", 100));
    player.Open();

    player.Pause(); // stopped: nothing
    EXPECT_EQ(player.mode(), Mode::Stopped);
    player.Play();
    timeline.Beep(32000, 30);
    EXPECT_EQ(player.position(), SamplesOf(30));
    player.Pause();
    EXPECT_EQ(player.mode(), Mode::Paused);
    timeline.Beep(32000, 10); // paused: the position stands
    EXPECT_EQ(player.position(), SamplesOf(30));
    player.Pause(); // paused: resumes
    EXPECT_EQ(player.mode(), Mode::Playing);
    player.Stop();
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.position(), SamplesOf(30)); // the file stays open where it stood
    player.Play();
    timeline.Beep(32000, 500); // plays to the end and stands stopped there
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.position(), player.length());
    player.Play(); // from the end: back to the start first
    EXPECT_EQ(player.position(), 0u);
    timeline.Beep(32000, 10);
    player.Previous();
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.position(), 0u);

    player.setFileName(writeTone("other.wav", 200));
    player.Play();
    timeline.Beep(32000, 10);
    player.Open(); // replaces the open file: stopped at 0
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.position(), 0u);
    EXPECT_EQ(player.length(), SamplesOf(200));
}

TEST_F(WavePlayerTest, PlayedStretchIsTheFileShapedAtItsEdges) {
    RecordingSink sink;
    SoundTimeline timeline(sink);
    WavePlayer& player = timeline.player();
    const auto file = test::SineSamples(400, 300);
    test::WriteWave(path("tone.wav"), file);
    player.setFileName(path("tone.wav"));
    player.Open();

    player.Play();
    timeline.Beep(32000, 50);
    player.Pause();
    timeline.Beep(32000, 50);
    player.Play();
    timeline.Beep(32000, 150);
    player.Pause();

    const auto& s = sink.samples();
    ASSERT_EQ(s.size(), SamplesOf(250));
    // Away from the 5 ms edges the samples are the file's, the dash going on where
    // the dot stopped.
    for (std::size_t i = 240; i < SamplesOf(50) - 240; ++i)
        ASSERT_EQ(s[i], file[i]) << i;
    for (std::size_t i = SamplesOf(50); i < SamplesOf(100); ++i)
        ASSERT_EQ(s[i], 0) << i;
    for (std::size_t k = 240; k < SamplesOf(150) - 240; ++k)
        ASSERT_EQ(s[SamplesOf(100) + k], file[SamplesOf(50) + k]) << k;
    EXPECT_EQ(s[0], 0);
    EXPECT_LE(test::LargestStep(s, 0, s.size()), test::LargestStep(file, 0, file.size()));
}

} // namespace
} // namespace kelvo::audio

namespace kelvo::audio {
namespace {

// A sink that runs a callback after each piece it is handed.
class ProbeSink : public RecordingSink {
public:
    void play(std::span<const Sample> samples) override {
        RecordingSink::play(samples);
        if (probe)
            probe();
    }
    std::function<void()> probe;
};

// A file opened while a long element is rendered (between two of its chunks) must
// neither crash nor sound anything from outside the samples held.
TEST_F(WavePlayerTest, OpeningAShorterFileInsideAStretchReadsNothingOutsideIt) {
    ProbeSink sink;
    SoundTimeline timeline(sink);
    WavePlayer& player = timeline.player();
    player.setFileName(writeTone("long.wav", 1000));
    player.Open();
    const std::string shortFile = writeTone("short.wav", 20);
    int waits = 0;
    sink.probe = [&] {
        if (++waits == 1) { // after the first 100 ms of the element
            player.setFileName(shortFile);
            player.Open();
            player.Play();
        }
    };
    player.Play();
    timeline.Beep(32000, 500);
    // The first chunk came from the long file; the rest from the short one, as far as it
    // goes, and silence after its end.
    const std::vector<Sample>& heard = sink.samples();
    ASSERT_EQ(heard.size(), 24000u);
    EXPECT_TRUE(
        std::all_of(heard.begin() + 4800 + 960 + 1, heard.end(), [](Sample s) { return s == 0; }));
    EXPECT_EQ(player.mode(), Mode::Stopped);
    EXPECT_EQ(player.position(), player.length());
}

TEST_F(WavePlayerTest, RenderingStopsAtTheEndOfTheSamplesHeld) {
    WavePlayer player;
    player.setFileName(writeTone("short.wav", 10)); // 480 samples
    player.Open();
    player.Play();
    std::vector<float> out(2000, 5.0f);
    player.renderInto(out, 0, 2000); // asked for more than the file holds
    EXPECT_EQ(player.position(), 480u);
    EXPECT_TRUE(std::all_of(out.begin() + 480, out.end(), [](float v) { return v == 5.0f; }));
}

} // namespace
} // namespace kelvo::audio
