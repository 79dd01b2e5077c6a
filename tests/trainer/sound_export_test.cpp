// Exporting sound: the file is the timeline, every format reads back, failures leave nothing.
#include "transmission/sound_export.h"

#include "audio/recording_sink.h"
#include "file_fixture.h"
#include "timeline_analysis.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Latin, Russian, digits, a blank and a line break, and punctuation that keeps the layout.
const std::u32string kMixedText = U"Hi, мир-73\r\nSOS\r\n";

struct ReadBack {
    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    std::vector<audio::Sample> samples;
};

ReadBack ReadSoundFile(const fs::path& path) {
    ReadBack r;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &r.info);
    if (!f) {
        // With no handle yet, sf_strerror(nullptr) gives the reason of the failed open.
        // ADD_FAILURE does not end the test, so the caller goes on with an empty result.
        ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
        return r;
    }
    r.samples.resize(std::size_t(r.info.frames * r.info.channels));
    // The read runs before the outer resize, while the buffer still has its full size; the resize
    // then cuts it to the samples really read, so a short file shows as a wrong length.
    r.samples.resize(std::size_t(sf_read_short(f, r.samples.data(), sf_count_t(r.samples.size()))));
    sf_close(f);
    return r;
}

// What the export sends to a sink: the timeline the file must hold.
std::vector<audio::Sample> Render(const std::u32string& text, const ExportSettings& settings,
                                  int rate) {
    // The sink takes the rate first, because the export writes into it at that rate; the samples
    // are fetched only after Run has returned.
    audio::RecordingSink sink(rate);
    SoundExport(text, settings, sink).Run();
    return sink.samples();
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Gives each test an empty folder of its own, so a listing of it shows exactly what an export left
// behind.
class SoundExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("kelvo-export-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name, which would otherwise
        // turn up in the listings.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static ExportSettings SoundCard() {
        ExportSettings settings = StartupExportSettings(50, 800);
        settings.keyer.SoundCardMode = 1;
        audio::WavePlayer player;
        player.setFileName(KELVO_TONE_DIR "/ringin4.wav");
        // The file name must be set before Open, and the player is copied into the settings only
        // once it is open.
        player.Open();
        settings.player = player;
        return settings;
    }

    fs::path folder;
};

TEST_F(SoundExportTest, WaveFileIsTheTimelineSampleForSample) {
    const struct {
        const char* name;
        ExportSettings settings;
        int rate;
    } cases[] = {
        {"speaker, 48000 Hz", StartupExportSettings(50, 800), 48000},
        {"speaker, 11025 Hz, fast and high", StartupExportSettings(30, 1600), 11025},
        {"speaker, 8000 Hz, slow and low", StartupExportSettings(100, 500), 8000},
        {"sound card, 48000 Hz", SoundCard(), 48000},
    };
    for (const auto& c : cases) {
        // Each case writes to the same name, so from the second one on the export also has to
        // replace an existing file.
        const fs::path file = folder / "mixed.wav";
        ExportSoundFile(kMixedText, c.settings, file, c.rate);
        const ReadBack back = ReadSoundFile(file);
        const std::vector<audio::Sample> expected = Render(kMixedText, c.settings, c.rate);
        EXPECT_EQ(back.info.samplerate, c.rate) << c.name;
        EXPECT_EQ(back.info.channels, 1) << c.name;
        // Guards against two equally empty or cut-off timelines passing as equal: at 8000 Hz more
        // than 40000 samples are needed.
        EXPECT_GT(expected.size(), std::size_t(c.rate * 5)) << c.name; // the whole text sounded
        // Comparing inside EXPECT_TRUE keeps the sample values out of the failure message, which
        // gives the two lengths instead.
        EXPECT_TRUE(back.samples == expected)
            << c.name << ": " << back.samples.size() << " vs " << expected.size() << " samples";
    }
    // The Start of the window at its start-up values, read back as tones and silences.
    const std::string heard = test::Describe(
        test::SplitTimeline(Render(U"Hi 7\r\n", StartupExportSettings(50, 800), 48000)));
    // A dot lasts 50 and a dash 150, with 50 between marks and 150 after a character. The blank
    // stretches the silence before the 7 to 600, and the line break adds nothing to the last 150.
    EXPECT_EQ(heard, "t50 s50 t50 s50 t50 s50 t50 s150 t50 s50 t50 s600 "
                     "t150 s50 t150 s50 t50 s50 t50 s50 t50 s150");
}

TEST_F(SoundExportTest, EveryFormatReadsBackWithItsRateAndLength) {
    const struct {
        const char* file;
        int rate;
        // Zero for WAV and FLAC demands the exact frame count.
        long long padding; // frames a lossy codec may add or drop at the ends
    } cases[] = {
        {"a.wav", 48000, 0},    {"a.WAV", 22050, 0},    {"a.flac", 48000, 0},
        {"a.flac", 8000, 0},    {"a.ogg", 48000, 2048}, {"a.ogg", 11025, 2048},
        {"a.mp3", 48000, 2304}, {"a.mp3", 11025, 2304}, {"a.mp3", 8000, 2304},
    };
    const ExportSettings settings = StartupExportSettings(50, 800);
    for (const auto& c : cases) {
        const fs::path file = folder / c.file;
        ExportSoundFile(kMixedText, settings, file, c.rate);
        // The expected length comes from rendering the same text at the same rate, not from a
        // fixed number, so it follows any change in the timing.
        const auto frames = static_cast<long long>(Render(kMixedText, settings, c.rate).size());
        const ReadBack back = ReadSoundFile(file);
        EXPECT_EQ(back.info.samplerate, c.rate) << c.file;
        EXPECT_EQ(back.info.channels, 1) << c.file;
        EXPECT_LE(std::llabs(static_cast<long long>(back.info.frames) - frames), c.padding)
            << c.file << " at " << c.rate << " Hz: " << back.info.frames << " frames, " << frames
            << " rendered";
        // Holds only because each case removes its file at the end; a temporary file left by the
        // export would show here as a second name.
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{c.file}) << "nothing else left";
        fs::remove(file);
    }
}

TEST_F(SoundExportTest, FailuresLeaveNoFileAndKeepTheOldOne) {
    ExportSettings noToneFile = StartupExportSettings(50, 800);
    noToneFile.keyer.SoundCardMode = 1;
    noToneFile.player.emplace(); // the last open failed: no file
    ExportProgress cancelled;
    // Set before the export starts, so the run has to notice it without any other thread.
    cancelled.cancelled = true;
    const struct {
        const char* name;
        std::u32string text;
        ExportSettings settings;
        const char* file;
        ExportProgress* progress;
        std::string message;
    } cases[] = {
        {"empty text", U"\r\n", StartupExportSettings(50, 800), "out.wav", nullptr,
         Transmission::kTooShortMessage},
        {"one character", U"A\r\n", StartupExportSettings(50, 800), "out.mp3", nullptr,
         Transmission::kTooShortMessage},
        {"no tone file open", U"SOS\r\n", noToneFile, "out.ogg", nullptr, "No MCI device open"},
        {"cancelled", U"SOS\r\n", StartupExportSettings(50, 800), "out.flac", &cancelled,
         "Export cancelled"},
        {"unknown type", U"SOS\r\n", StartupExportSettings(50, 800), "out.aiff", nullptr,
         "Cannot create file \"" + (folder / "out.aiff").string() +
             "\". Unknown sound file type: use .wav, .flac, .ogg or .mp3"},
        {"no such folder", U"SOS\r\n", StartupExportSettings(50, 800), "none/out.wav", nullptr,
         "Cannot create file \"" + (folder / "none/out.wav").string() +
             "\". No such file or directory"},
        {"a folder of that name", U"SOS\r\n", StartupExportSettings(50, 800), "dir.wav", nullptr,
         "Cannot create file \"" + (folder / "dir.wav").string() + "\". Is a directory"},
    };
    // Must exist before the loop. It then appears in every listing, both before and after the
    // export, and so does not disturb the comparison.
    fs::create_directory(folder / "dir.wav");
    for (const auto& c : cases) {
        // Each failure runs twice, first with the target absent and then with an old file in its
        // place, to show that neither a new file appears nor the old one is lost.
        for (bool existing : {false, true}) {
            const fs::path file = folder / c.file;
            // The folder dir.wav already exists and is left alone. For none/out.wav the stream
            // cannot open, so nothing is written and the second pass equals the first.
            if (existing && !fs::exists(file))
                std::ofstream(file) << "old";
            // Taken after the old file is planted, so that file belongs to the expected listing.
            const auto before = FilesIn(folder);
            try {
                ExportSoundFile(c.text, c.settings, file, 48000, c.progress);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const std::exception& e) {
                EXPECT_EQ(e.what(), c.message) << c.name;
            }
            EXPECT_EQ(FilesIn(folder), before) << c.name << ": a file was left";
            // Skips the folder dir.wav and the target in the absent folder, which hold no old text
            // to compare.
            if (existing && fs::is_regular_file(file)) {
                std::ifstream in(file);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old") << c.name;
                fs::remove(file);
            }
        }
    }
}

TEST_F(SoundExportTest, AFullDiskEndsTheExportWithoutAFile) {
    const fs::path file = folder / "long.wav";
    std::string message;
    {
        // The limit lives only in this inner block, so it is gone before the results are checked
        // below.
        test::FileSizeLimit limit(1 << 20); // a disk that fills up after 1 MB
        // Ends the test here if the limit could not be set, since the export would then write the
        // whole long file.
        ASSERT_TRUE(limit.active());
        try {
            std::u32string text;
            // 200 lines of three words sound for many minutes, while at 48000 Hz and two bytes a
            // sample 1 MB is full after about 11 seconds, so the failure comes in the middle of
            // writing.
            for (int i = 0; i < 200; ++i)
                text += U"PARIS PARIS PARIS\r\n";
            ExportSoundFile(text, StartupExportSettings(50, 800), file, 48000);
        } catch (const std::exception& e) {
            message = e.what();
        }
    }
    // rfind with position 0 tests only the beginning of the message, leaving the system's reason
    // after it open. If nothing was thrown, the message is empty and this fails.
    EXPECT_EQ(message.rfind("Cannot write file \"" + file.string() + "\". ", 0), 0u) << message;
    EXPECT_TRUE(FilesIn(folder).empty());
}

} // namespace
} // namespace kelvo
