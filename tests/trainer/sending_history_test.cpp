// The sending history file: records round trip, damaged lines, permissions, progress.
#include "sending/sending_history.h"

#include "practice/practice_history.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <unistd.h>

using namespace kelvo;
namespace fs = std::filesystem;

namespace {

// Writes sending records to scratch files and reads them back, checking the text on disk as well
// as the values. Free, Text and Echo make one record for each mode; the latter two start from Free
// and change what their mode adds, so the timing figures are the same in all three. Free leaves
// mode, source, key, layout, target and accuracy at their defaults. Appending makes the folder and
// header when needed, loading skips and counts lines it cannot read, and failures arrive as
// std::runtime_error with the path in the message.
SendingRecord Free() {
    SendingRecord r;
    r.time = "2026-12-16T01:30:00Z";
    r.decoded = U"CQ CQ DE *[........]";
    r.wpm = 18.5;
    r.dashDotRatio = 2.7;
    r.elementGap = 1.1;
    r.characterGap = 2.4;
    r.wordGap = 6.2;
    r.timingSpread = 14.3;
    return r;
}

SendingRecord Text() {
    SendingRecord r = Free();
    r.mode = SendingMode::Text;
    r.source = PracticeSelection{PracticeSet::Rus, 4};
    r.key = SendingKey::IambicB;
    r.layout = Layout::Rus;
    r.target = U"ОСКРМ ОСКРМ";
    r.decoded = U"ОСКРМ ОСК\tРМ"; // a tab would break the line
    r.accuracy = 90;
    return r;
}

SendingRecord Echo() {
    SendingRecord r = Free();
    r.mode = SendingMode::Echo;
    r.source = WordList::QCodes;
    r.key = SendingKey::IambicA;
    r.target = U"QRL QTH";
    r.decoded = U"QRL QTH";
    r.accuracy = 100;
    return r;
}

} // namespace

TEST(SendingHistoryFile, RecordsRoundTripAndDamagedLinesAreSkippedAndKept) {
    test::ScratchFolder scratch("kelvo-sending");
    const std::string path = (scratch.path() / "kelvo/sending.tsv").string();
    AppendSendingRecord(path, Free()); // makes the folder and the header
    AppendSendingRecord(path, Text());
    // Two damaged lines, the second without a line end, as if writing had been broken off. The
    // next append has to start a new line, or its record would be lost with the damaged one.
    test::WriteFileText(path, test::ReadFileText(path) + "not a record\nhalf a line cut by a cra");
    AppendSendingRecord(path, Echo());

    const SendingHistory history = LoadSendingHistory(path);
    SendingRecord text = Text();
    // The tab inside the decoded text comes back as a blank, so the expected record differs from
    // Text() here.
    text.decoded = U"ОСКРМ ОСК РМ";
    ASSERT_EQ(history.records.size(), 3u) << test::ReadFileText(path);
    EXPECT_EQ(history.records[0], Free());
    EXPECT_EQ(history.records[1], text);
    EXPECT_EQ(history.records[2], Echo());
    EXPECT_EQ(history.skipped, 2);
    const std::string file = test::ReadFileText(path);
    // The column order is part of the file format: files already written depend on it.
    EXPECT_EQ(file.substr(0, file.find('\n')),
              "time\tmode\tsource\tkey\tlayout\ttarget\tdecoded\taccuracy\twpm\tdash/dot"
              "\telement gap\tcharacter gap\tword gap\ttiming spread");
    // A free record has no source, target or accuracy. Their fields stay empty but keep their
    // tabs, so the later columns do not shift.
    EXPECT_NE(file.find("\n2026-12-16T01:30:00Z\tfree\t\tstraight\tLat\t\tCQ CQ DE *[........]\t"
                        "\t18.5\t2.7\t1.1\t2.4\t6.2\t14.3\n"),
              std::string::npos)
        << file;
    // The damaged line is still in the file, and the record after it begins on a line of its own.
    EXPECT_NE(file.find("half a line cut by a cra\n2026"), std::string::npos);

    // The copy-practice file beside it is untouched by all this.
    EXPECT_FALSE(fs::exists(scratch.path() / "kelvo/practice.tsv"));
}

TEST(SendingHistoryFile, LinesOutsideWhatAnExerciseCanBeAreNotRecords) {
    const std::string good = FormatSendingRecord(Text());
    ASSERT_TRUE(ParseSendingRecord(good));
    // Puts a value into one field, counted from 0, by stepping over that many tabs. Field 13 is
    // the last and has no tab after it; npos as the length then replaces up to the end of the
    // line.
    auto replaced = [&](int field, const std::string& value) {
        std::string line = good;
        std::size_t start = 0;
        for (int i = 0; i < field; ++i)
            start = line.find('\t', start) + 1;
        const std::size_t end = line.find('\t', start);
        return line.replace(start, end == std::string::npos ? end : end - start, value);
    };
    const std::string free = FormatSendingRecord(Free());
    // Changes one field of a good line at a time, so a refusal can only come from that field.
    // Empty source, target and accuracy are refused because the mode is text. The last line is a
    // free record renamed to text, which lacks all three; the 5 steps over "\tfree" and keeps the
    // tab behind it.
    for (const std::string& bad :
         {replaced(0, "yesterday"), replaced(1, "copy"), replaced(2, "Lat lesson 99"),
          replaced(2, ""), replaced(3, "bug"), replaced(4, "Gre"), replaced(5, ""),
          replaced(6, "\xFF"), replaced(6, std::string(2001, 'E')), replaced(7, ""),
          replaced(7, "100.1"), replaced(8, "-1"), replaced(13, "fast"), replaced(13, "1e9"),
          good + "\textra",
          free.substr(0, free.find("\tfree\t")) + "\ttext" +
              free.substr(free.find("\tfree\t") + 5)})
        EXPECT_FALSE(ParseSendingRecord(bad)) << bad;
    EXPECT_TRUE(ParseSendingRecord(replaced(6, ""))) << "nothing decoded is a record";
    EXPECT_TRUE(ParseSendingRecord(good + "\r")) << "a line ended as on Windows";
}

TEST(SendingHistoryFile, AMissingFileIsEmptyAndAFileInTheWaySaysWhy) {
    test::ScratchFolder scratch("kelvo-sending");
    EXPECT_TRUE(LoadSendingHistory((scratch.path() / "none.tsv").string()).records.empty());
    // A plain file stands where a folder is needed, so creating "file/kelvo" fails for root as
    // well.
    test::WriteFileText(scratch.path() / "file", "x");
    const std::string path = (scratch.path() / "file/kelvo/sending.tsv").string();
    try {
        AppendSendingRecord(path, Free());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create folder \""), std::string::npos)
            << e.what();
    }
}

// Root writes and reads anywhere: these run as an unprivileged user (setpriv).
TEST(SendingHistoryFile, AReadOnlyFolderOrFileSaysWhyAndLeavesTheFileAsItWas) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere: run as an unprivileged user (setpriv)";
    test::ScratchFolder scratch("kelvo-sending");
    const fs::path folder = scratch.path() / "kelvo";
    fs::create_directories(folder);
    const std::string path = (folder / "sending.tsv").string();

    // Without the write permission the folder can still be entered and looked into, but no new
    // file can be made in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        AppendSendingRecord(path, Free());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + path + "\". " + std::strerror(EACCES));
    }
    EXPECT_FALSE(fs::exists(path));

    // The folder is writable again, so from here on only the permissions of the file itself stand
    // in the way.
    fs::permissions(folder, fs::perms::owner_all);
    AppendSendingRecord(path, Free());
    const std::string before = test::ReadFileText(path);
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_THROW(AppendSendingRecord(path, Text()), std::runtime_error);
    // A refused append must not have cut or changed the file.
    EXPECT_EQ(test::ReadFileText(path), before);
    EXPECT_EQ(LoadSendingHistory(path).records.size(), 1u) << "a read-only file still reads";

    // Without read permission loading has to throw; an empty history would look the same as a
    // missing file.
    fs::permissions(path, fs::perms::none);
    try {
        LoadSendingHistory(path);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + path + "\". " + std::strerror(EACCES));
    }
}

TEST(SendingProgress, AccuracyAndTimingSpreadPerRunOfAMode) {
    SendingRecord slower = Text();
    slower.timingSpread = 9.5;
    const std::vector<SendingRecord> history{Free(), Text(), Echo(), slower};
    // One point for each record, in file order. The free record has no accuracy to show but keeps
    // its place, so its timing spread is not lost.
    EXPECT_EQ(SendingProgress(history),
              (std::vector<SendingPoint>{
                  {std::nullopt, 14.3}, {90.0, 14.3}, {100.0, 14.3}, {90.0, 9.5}}));
    EXPECT_EQ(SendingProgress(history, SendingMode::Text),
              (std::vector<SendingPoint>{{90.0, 14.3}, {90.0, 9.5}}));
    EXPECT_TRUE(SendingProgress({}, SendingMode::Echo).empty());
}

TEST(SendingHistoryFile, TheFiguresOfAnAnalysisGoIntoTheRecord) {
    // The figures all differ, so two of them swapped on the way into the record would show. Of
    // each kind of gap only the mean is taken over.
    TimingFigures f;
    f.wpm = 20;
    f.dashDotRatio = 2.9;
    f.elementGaps.mean = 1.2;
    f.characterGaps.mean = 1.6;
    f.wordGaps.mean = 7.5;
    f.timingSpread = 11;
    SendingRecord r;
    SetTiming(r, f);
    EXPECT_EQ(r.wpm, 20);
    EXPECT_EQ(r.dashDotRatio, 2.9);
    EXPECT_EQ(r.elementGap, 1.2);
    EXPECT_EQ(r.characterGap, 1.6);
    EXPECT_EQ(r.wordGap, 7.5);
    EXPECT_EQ(r.timingSpread, 11);
}

// Each key by its name in the key column, the sound input's as "sound"; files written
// before that key existed read as they did.
TEST(SendingHistoryFile, EveryKeyIsNamedAndReadBack) {
    const struct {
        SendingKey key;
        const char* name;
    } keys[] = {{SendingKey::Straight, "straight"},
                {SendingKey::IambicA, "iambic A"},
                {SendingKey::IambicB, "iambic B"},
                {SendingKey::Sound, "sound"}};
    for (const auto& k : keys) {
        SendingRecord r = Text();
        // Text() has a tab here that would be written as a blank, and the record could then not
        // equal the one read back.
        r.decoded = U"ОСКРМ ОСК РМ";
        r.key = k.key;
        const std::string line = FormatSendingRecord(r);
        // The layout is looked for right after the name, which ties the match to the key column.
        EXPECT_NE(line.find(std::string("\t") + k.name + "\tRus\t"), std::string::npos) << line;
        EXPECT_EQ(ParseSendingRecord(line), r) << line;
        EXPECT_EQ(ParseSendingKey(k.name), k.key);
    }
    // Key names are matched to the letter, so the capital is refused.
    EXPECT_FALSE(ParseSendingKey("Sound"));
    EXPECT_FALSE(ParseSendingKey("microphone"));

    test::ScratchFolder scratch("kelvo-sending");
    const std::string path = (scratch.path() / "sending.tsv").string();
    // Spelled out here, not written by AppendSendingRecord, so a change of format cannot pass by
    // changing writer and reader together.
    test::WriteFileText(path,
                        "time\tmode\tsource\tkey\tlayout\ttarget\tdecoded\taccuracy\twpm\tdash/dot"
                        "\telement gap\tcharacter gap\tword gap\ttiming spread\n"
                        "2026-12-16T01:30:00Z\tfree\t\tstraight\tLat\t\tCQ CQ DE *[........]\t"
                        "\t18.5\t2.7\t1.1\t2.4\t6.2\t14.3\n");
    AppendSendingRecord(path, [] {
        SendingRecord r = Free();
        r.key = SendingKey::Sound;
        return r;
    }());
    const SendingHistory history = LoadSendingHistory(path);
    ASSERT_EQ(history.records.size(), 2u) << test::ReadFileText(path);
    EXPECT_EQ(history.records[0], Free());
    EXPECT_EQ(history.records[1].key, SendingKey::Sound);
    // Old and new lines stand in one file, and neither counts as damaged.
    EXPECT_EQ(history.skipped, 0);
}
