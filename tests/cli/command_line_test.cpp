// The trainer's command line, run as a user runs it: no display, no sound device, and as an
// unprivileged user when the tests run as root.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user the trainer runs as when the tests run as root.
constexpr uid_t kRunner = 65534;

// What a finished run leaves behind. The status is the exit code, or -1 when the process was ended
// by a signal, so a crash cannot pass for one of the codes 0, 1 or 2 that the tests expect.
struct Result {
    int status = -1;
    QString out, err;
};

// Each test gets its own fixture object and so its own scratch folder, which QTemporaryDir deletes
// at the end. The trainer runs as a separate process and is judged by its exit status, its two
// output streams and the files in that folder.
class CommandLineTest : public ::testing::Test {
protected:
    // QTemporaryDir makes a folder that its owner alone can enter. The rights are opened to
    // everyone (one hex digit each for owner, user, group and others) because the trainer may run
    // under another user ID and must still create files here.
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        dir = QDir(scratch.path());
        // Root passes every permission check: the files are then used as "nobody" would.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
        ASSERT_TRUE(dir.mkdir("folder"));
        ASSERT_TRUE(dir.mkdir("ro"));
        // Read and execute without write: the folder can be entered and listed, but creating a
        // file in it fails with "Permission denied", which the unwritable folder case expects.
        QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup |
                                                      QFile::ReadOther | QFile::ExeOther);
        // This file and the next two hold the same text in three encodings. The first Cyrillic
        // letter, for example, is D0 BC here, the single byte EC in Windows-1251 and \'ec in the
        // RTF.
        Write("in.txt", "Hi, \xD0\xBC\xD0\xB8\xD1\x80 73\nSOS\n"); // UTF-8
        // The lines end in CR LF here and in a bare LF in the UTF-8 file, so comparing the exports
        // also shows that the kind of line ending does not change the sound.
        Write("in1251.txt", "Hi, \xEC\xE8\xF0 73\r\nSOS\r\n");     // Windows-1251
        // \par stands for the line break. The font table's "Arial;" is markup and must not be
        // keyed, or this export would differ from the plain text ones.
        Write("in.rtf", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 Hi, "
                        "\\'ec\\'e8\\'f0 73\\par SOS\\par}");
        // One character, just under the minimum of two, for the case of too short a text.
        Write("short.txt", "A");
    }

    // WriteOnly empties an existing file first, so writing a name again leaves just the new data.
    // The file is closed on return, before a trainer started later reads it. A failed ASSERT
    // leaves this helper only; the calling test goes on.
    void Write(const char* name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // Starts the trainer as the user it runs as: an unprivileged one.
    void Start(QProcess& p, const QStringList& arguments) {
        // Lets the tests pass bare names such as "in.txt". The trainer's messages show the full
        // path, which is why the expected texts are built with Path().
        p.setWorkingDirectory(dir.path());
        // As root, the trainer is launched through setpriv, which drops the user, the group and
        // the supplementary groups and then executes the trainer in the same process. The process
        // ID therefore stays the trainer's own, which the signal test relies on. Without setpriv a
        // root run stays root, and tests that depend on file rights have to be skipped.
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (geteuid() == 0 && !setpriv.isEmpty())
            p.start(setpriv, QStringList{"--reuid=" + QString::number(kRunner),
                                         "--regid=" + QString::number(kRunner), "--clear-groups",
                                         KELVO_BINARY} +
                                 arguments);
        else
            p.start(KELVO_BINARY, arguments);
        EXPECT_TRUE(p.waitForStarted());
    }

    // Runs the trainer to its end, for at most a minute. QProcess collects both streams meanwhile,
    // so they can be read after the exit, and they are decoded as UTF-8 because messages may hold
    // Cyrillic text.
    Result Run(const QStringList& arguments) {
        QProcess p;
        Start(p, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Every name in the folder, hidden ones too: a temporary file left behind shows here.
    QStringList NameList(const QString& folder) const {
        // QDir::System is needed for symbolic links whose target does not exist; without it
        // "dangling.wav" would be missing from the list.
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot);
        // The tests sort their expected lists with this same call after adding a name, so both
        // sides have one order and can be compared as joined strings.
        names.sort();
        return names;
    }
    // With no folder given, lists the scratch folder. One joined string makes a failed comparison
    // print both lists in full.
    std::string Names(const QString& folder = {}) const {
        return NameList(folder.isEmpty() ? dir.path() : folder).join(' ').toStdString();
    }

    // A file the trainer's user owns, with the given rights.
    void WriteOwned(const QString& name, const QByteArray& data, mode_t mode) {
        // The data goes in before the rights are set, since a mode such as 0444 would stop an
        // ordinary user from opening the file for writing. An ordinary user already owns the new
        // file, so only root has to hand it over. The explicit chmod gives the exact mode whatever
        // the umask is.
        Write(name.toUtf8().constData(), data);
        const QByteArray path = QFile::encodeName(Path(name));
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.constData(), kRunner, kRunner), 0);
        }
        ASSERT_EQ(chmod(path.constData(), mode), 0);
    }

    // True when the trainer will run without root's rights: either the tests are not root, or
    // setpriv is there to drop them. Otherwise a refusal to write could not be provoked.
    static bool PermissionsHold() {
        return geteuid() != 0 || !QStandardPaths::findExecutable("setpriv").isEmpty();
    }

    QTemporaryDir scratch;
    QDir dir;
};

// Runs a table of bad command lines and compares the whole error text. Status 1 stands for trouble
// with the files or their contents, 2 for a command line that is wrong in itself.
TEST_F(CommandLineTest, ErrorsSayOneLineAndLeaveNoFile) {
    if (geteuid() == 0 && QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "running as root without setpriv: permissions cannot be checked";
    // Russian for "The input window must hold at least two characters!"; the command line puts the
    // input file's path in front of it.
    const QString tooShort = QStringLiteral("В окне ввода должно быть не менее двух знаков!");
    // The numbers mostly sit one step outside a range: 29 and 101 for a dot of 30 to 100, 11 and
    // 41 for 12 to 40 words a minute. Values are given both as "--dot 29" and as "--dot=101", and
    // negative ones in both forms too. The MP3 rates 40000 and 96000 lie within the general 8000
    // to 192000, so they test the narrower MP3 list.
    const struct {
        const char* name;
        QStringList arguments;
        int status;
        QString message;
    } cases[] = {
        {"missing input",
         {"--export", "missing.txt", "out.wav"},
         1,
         "Cannot open file \"" + Path("missing.txt") + "\". No such file or directory"},
        {"folder as input",
         {"--export", "folder", "out.wav"},
         1,
         "Cannot open file \"" + Path("folder") + "\". Is a directory"},
        {"too short a text",
         {"--export", "short.txt", "out.wav"},
         1,
         Path("short.txt") + ": " + tooShort},
        {"unknown extension",
         {"--export", "in.txt", "out.aiff"},
         2,
         "Cannot create file \"" + Path("out.aiff") +
             "\". Unknown sound file type: use .wav, .flac, .ogg or .mp3"},
        {"unwritable folder",
         {"--export", "in.txt", "ro/out.wav"},
         1,
         "Cannot create file \"" + Path("ro/out.wav") + "\". Permission denied"},
        {"no such folder",
         {"--export", "in.txt", "none/out.ogg"},
         1,
         "Cannot create file \"" + Path("none/out.ogg") + "\". No such file or directory"},
        {"a rate MP3 cannot take",
         {"--export", "in.txt", "out.mp3", "--rate", "40000"},
         2,
         "--rate for an MP3 file takes 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 "
         "or 48000, not \"40000\""},
        {"a rate MP3 cannot take, capital extension",
         {"--export", "in.txt", "out.MP3", "--rate=96000"},
         2,
         "--rate for an MP3 file takes 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 "
         "or 48000, not \"96000\""},
        {"dot 29",
         {"--export", "in.txt", "out.wav", "--dot", "29"},
         2,
         "--dot takes the dot's length in ms from 30 to 100, not \"29\""},
        {"dot 101",
         {"--export", "in.txt", "out.wav", "--dot=101"},
         2,
         "--dot takes the dot's length in ms from 30 to 100, not \"101\""},
        {"dot not a number",
         {"--export", "in.txt", "out.wav", "--dot", "9x"},
         2,
         "--dot takes the dot's length in ms from 30 to 100, not \"9x\""},
        {"wpm 11",
         {"--export", "in.txt", "out.wav", "--wpm", "11"},
         2,
         "--wpm takes words per minute from 12 to 40, not \"11\""},
        {"wpm 41",
         {"--export", "in.txt", "out.wav", "--wpm=41"},
         2,
         "--wpm takes words per minute from 12 to 40, not \"41\""},
        {"dot and wpm",
         {"--export", "in.txt", "out.wav", "--wpm", "20", "--dot", "60"},
         2,
         "--dot and --wpm set the same speed: give one"},
        {"the tempo option is gone",
         {"--export", "in.txt", "out.wav", "--tempo", "50"},
         2,
         "Unknown option 'tempo'."},
        {"tone 1601",
         {"--export", "in.txt", "out.wav", "--tone", "1601"},
         2,
         "--tone takes Hz from 500 to 1600, not \"1601\""},
        {"rate 0",
         {"--export", "in.txt", "out.wav", "--rate", "0"},
         2,
         "--rate takes Hz from 8000 to 192000, not \"0\""},
        {"unknown option",
         {"--export", "in.txt", "out.wav", "--speed", "3"},
         2,
         "Unknown option 'speed'."},
        {"one file", {"--export", "in.txt"}, 2, "--export takes two files, in and out"},
        {"settings without export",
         {"--wpm", "20"},
         2,
         "--dot, --wpm, --tone, --rate and the band's options go with --export in out"},
        {"a band option without export",
         {"--snr", "3"},
         2,
         "--dot, --wpm, --tone, --rate and the band's options go with --export in out"},
        {"snr 31",
         {"--export", "in.txt", "out.wav", "--snr", "31"},
         2,
         "--snr takes the S/N in dB (in 2500 Hz) from -15 to 30, not \"31\""},
        {"snr -16",
         {"--export", "in.txt", "out.wav", "--snr=-16"},
         2,
         "--snr takes the S/N in dB (in 2500 Hz) from -15 to 30, not \"-16\""},
        {"qsb of no kind",
         {"--export", "in.txt", "out.wav", "--qsb", "off"},
         2,
         "--qsb takes slow, fast or flutter, not \"off\""},
        {"qrm 4",
         {"--export", "in.txt", "out.wav", "--qrm", "4"},
         2,
         "--qrm takes the number of other stations from 0 to 3, not \"4\""},
        {"qrn of no kind",
         {"--export", "in.txt", "out.wav", "--qrn", "medium"},
         2,
         "--qrn takes light or heavy, not \"medium\""},
        {"filter 50",
         {"--export", "in.txt", "out.wav", "--filter", "50"},
         2,
         "--filter takes the receive filter's width in Hz from 100 to 1000, not \"50\""},
        {"seed not a number",
         {"--export", "in.txt", "out.wav", "--seed", "-1"},
         2,
         "--seed takes a whole number from 0 to 18446744073709551615, not \"-1\""},
    };
    // Taken once for the whole table: as every case must leave the folder unchanged, the same list
    // serves them all.
    const QStringList before =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.name;
        // Comparing the complete stream, prefix and newline included, also rejects a second line
        // or a stray library warning.
        EXPECT_EQ(r.err.toStdString(), ("kelvo: " + c.message + "\n").toStdString()) << c.name;
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
            << c.name << ": a file was left";
        // The listing above does not look inside subfolders, so "ro" is checked by itself. Hidden
        // is passed because isEmpty() skips hidden files by default.
        EXPECT_TRUE(
            QDir(Path("ro")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << c.name;
    }
}

// Dot 30 and tone 1600 are the ends of their ranges, so this also shows that the limits themselves
// are accepted.
TEST_F(CommandLineTest, ExportsAtTheRateAskedFor) {
    const Result r =
        Run({"--export", "in.txt", "out.mp3", "--dot", "30", "--tone", "1600", "--rate", "11025"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty() && r.out.isEmpty());
    // libsndfile wants the format field to be zero when it opens a file for reading, apart from
    // raw data, hence the cleared struct. sf_open fills it in, so it can still be read after
    // sf_close.
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(Path("out.mp3")).constData(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 11025);
    EXPECT_EQ(info.channels, 1);
    // 11025 * 3 is 33075 frames, so the sound must last more than three seconds; a header with
    // hardly any sound behind it would fail.
    EXPECT_GT(info.frames, 11025 * 3);
}

TEST_F(CommandLineTest, ReadsTheInputAsTheOpenMenuDoes) {
    // The same text as UTF-8, as Windows-1251 and as RTF sounds the same.
    QByteArray first;
    // Each round overwrites the same out.wav, so the status is asserted before reading: after a
    // failed export, the previous round's file would be compared instead.
    for (const char* in : {"in.txt", "in1251.txt", "in.rtf"}) {
        const Result r = Run({"--export", in, "out.wav"});
        ASSERT_EQ(r.status, 0) << in << ": " << r.err.toStdString();
        QFile f(Path("out.wav"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        // 48000 * 2 * 5 is 480000 bytes, five seconds of 16-bit mono at 48000 Hz. Without this
        // floor three equally short, soundless files would count as equal.
        EXPECT_GT(data.size(), 48000 * 2 * 5) << in;
        // The first input's export becomes the reference; in that round the comparison below is of
        // the data with itself.
        if (first.isEmpty())
            first = data;
        EXPECT_TRUE(data == first) << in;
    }
}

// On the air: the same seed makes the same file, another seed another, and the band's
// sound differs from the clean one while lasting as long.
TEST_F(CommandLineTest, TheBandsOptionsMakeRepeatableFiles) {
    // A file that cannot be opened reads as empty. Two empty results would pass the equality
    // check, but they would fail the checks that demand a difference.
    const auto read = [this](const char* name) {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Shared by the three noisy exports, so that the seed is all that differs between a.wav and
    // c.wav.
    const QStringList band{"--snr", "5", "--qsb", "fast", "--qrm", "2", "--qrn", "light",
                           "--filter", "300"};
    ASSERT_EQ(Run(QStringList{"--export", "in.txt", "a.wav", "--seed", "9"} + band).status, 0);
    ASSERT_EQ(Run(QStringList{"--export", "in.txt", "b.wav", "--seed", "9"} + band).status, 0);
    ASSERT_EQ(Run(QStringList{"--export", "in.txt", "c.wav", "--seed", "10"} + band).status, 0);
    ASSERT_EQ(Run({"--export", "in.txt", "clean.wav"}).status, 0);
    EXPECT_TRUE(read("a.wav") == read("b.wav"));
    EXPECT_FALSE(read("a.wav") == read("c.wav"));
    EXPECT_FALSE(read("a.wav") == read("clean.wav"));
    // Both are WAV files with the same rate and speed settings, so equal size means the band's
    // sound adds and cuts no time.
    EXPECT_EQ(read("a.wav").size(), read("clean.wav").size());
}

// --wpm N sets the dot of PARIS at N words a minute, 1200/N ms rounded: the file is the
// one --dot makes with that dot.
TEST_F(CommandLineTest, WordsPerMinuteSetTheDotOfParis) {
    // The table covers both ends: 1200/12 is 100 ms and 1200/40 is 30 ms, which are also the
    // limits of --dot. Only 13 needs rounding, from 92.3 to 92.
    const struct { int wpm, dot; } cases[] = {{12, 100}, {13, 92}, {20, 60}, {24, 50}, {40, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wpm);
        // Both file names are reused in each round; asserting the status keeps an earlier round's
        // file from being compared.
        ASSERT_EQ(Run({"--export", "in.txt", "wpm.wav", "--wpm", QString::number(c.wpm)}).status,
                  0);
        ASSERT_EQ(Run({"--export", "in.txt", "dot.wav", "--dot", QString::number(c.dot)}).status,
                  0);
        QFile wpm(Path("wpm.wav")), dot(Path("dot.wav"));
        ASSERT_TRUE(wpm.open(QIODevice::ReadOnly) && dot.open(QIODevice::ReadOnly));
        EXPECT_TRUE(wpm.readAll() == dot.readAll());
    }
}

// Where the sound goes, as a user names it: a name as long as the system allows, through
// a symbolic link, over a file whose rights must stay, over one the user may not write.
TEST_F(CommandLineTest, ExportsWhereTheUserPointsAndKeepsTheRights) {
    // A trainer running as root could write over the 0444 file, and the last case could not fail
    // as it must.
    if (!PermissionsHold())
        GTEST_SKIP() << "running as root without setpriv: permissions cannot be checked";
    ASSERT_TRUE(dir.mkdir("real"));
    QFile::setPermissions(Path("real"), QFileDevice::Permissions(0x7777));
    // 251 letters and the four of ".wav" make 255. A temporary name formed by adding anything to
    // this one would be too long for the file system.
    const QString longName = QString(251, QLatin1Char('n')) + ".wav"; // 255 bytes
    // umask() can be read only by setting it, so it is set to 0 for a moment and put straight
    // back.
    const mode_t mask = umask(0); // what a new file lacks, for the trainer too
    umask(mask);
    WriteOwned("private.wav", "old", 0600);
    WriteOwned("shared.ogg", "old", 0664);
    WriteOwned("real/linked.flac", "old", 0640);
    WriteOwned("readonly.wav", "old", 0444);
    // The relative target is resolved from the link's own folder, so it leads into "real" whatever
    // the working directory is.
    ASSERT_EQ(symlink("real/linked.flac", QFile::encodeName(Path("link.flac")).constData()), 0);
    // The target does not exist yet. The export has to create it inside "real" and not put a plain
    // file in the link's place.
    ASSERT_EQ(symlink("real/new.wav", QFile::encodeName(Path("dangling.wav")).constData()), 0);
    const struct {
        const char* name;
        QString out;     // named on the command line
        QString written; // where the sound must be
        int status;
        mode_t mode; // of the written file; 0: as a new file gets
    } cases[] = {
        {"a 255-byte name", longName, longName, 0, 0},
        {"over a file of 0600", "private.wav", "private.wav", 0, 0600},
        {"over a file of 0664", "shared.ogg", "shared.ogg", 0, 0664},
        {"through a symbolic link", "link.flac", "real/linked.flac", 0, 0640},
        {"through a dangling symbolic link", "dangling.wav", "real/new.wav", 0, 0},
        {"over a file the user may not write", "readonly.wav", "readonly.wav", 1, 0444},
    };
    // The cases share one folder, so files made by earlier ones stay. The expected names are
    // therefore taken anew before each run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected = NameList(dir.path()), expectedReal = NameList(Path("real"));
        const Result r = Run({"--export", "in.txt", c.out});
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        const QFileInfo written(Path(c.written));
        QFile file(written.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        if (c.status == 0) {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
            // The old content is three bytes, so more than 4000 shows that it was really replaced
            // by sound.
            EXPECT_GT(data.size(), 4000) << "no sound was written";
            if (geteuid() == 0) {
                // Holds for overwritten files as well as new ones: they must belong to the user
                // who ran the export.
                EXPECT_EQ(written.ownerId(), kRunner);
            }
        } else {
            EXPECT_EQ(r.err.toStdString(),
                      ("kelvo: Cannot create file \"" + Path(c.out) + "\". Permission denied\n")
                          .toStdString());
            // A refused export must leave the old content whole, neither emptied nor partly
            // overwritten.
            EXPECT_EQ(data, "old");
        }
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(written.filePath()).constData(), &status), 0);
        // A mode of 0 in the table means the usual rights of a new file: with a umask of 022, 0666
        // & ~022 gives 0644. The 0777 mask leaves the file type bits out of the comparison.
        EXPECT_EQ(status.st_mode & 0777, c.mode ? c.mode : 0666 & ~mask)
            << std::oct << status.st_mode;
        // The links stay links, and nothing else is left beside the files.
        EXPECT_TRUE(QFileInfo(Path("link.flac")).isSymLink());
        EXPECT_TRUE(QFileInfo(Path("dangling.wav")).isSymLink());
        // Picks the folder where the sound must land and adds its name if it is new. For
        // dangling.wav that adds "new.wav" to the list of "real", while the scratch folder's list
        // stays as it was.
        QStringList& where = c.written.startsWith("real/") ? expectedReal : expected;
        if (const QString name = QFileInfo(c.written).fileName(); !where.contains(name)) {
            where.append(name);
            where.sort();
        }
        EXPECT_EQ(Names(), expected.join(' ').toStdString());
        EXPECT_EQ(Names(Path("real")), expectedReal.join(' ').toStdString());
    }
}

// SIGINT, SIGTERM or SIGHUP in the middle of an export, from a terminal or the session,
// and a crash's SIGKILL: the export ends, the old file is as it was, and nothing is left
// beside it.
TEST_F(CommandLineTest, ASignalDuringTheExportLeavesNoFile) {
    // 4000 lines of six words are 24000 times PARIS: even at 40 words a minute, the fastest
    // setting, that is 600 minutes of sound.
    QByteArray text;
    for (int i = 0; i < 4000; ++i)
        text += "PARIS PARIS PARIS PARIS PARIS PARIS\n";
    Write("long.txt", text); // hours of sound: still exporting when the signal comes
    // SIGKILL cannot be caught, so no cleanup code runs in that case: the unfinished sound must
    // leave no name in the folder even then.
    const struct {
        const char* name;
        int signal;
    } cases[] = {
        {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGKILL", SIGKILL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round and before the names are listed, so that each signal meets an
        // existing file with known content.
        WriteOwned("out.wav", "old", 0644);
        const std::string before = Names();
        QProcess p;
        // As from a terminal's foreground, whatever ran the tests (a background job has
        // SIGINT ignored); and never more than 256 MB, should the signal not end it.
        p.setChildProcessModifier([] {
            // This runs in the child between fork and exec. An ignored signal stays ignored across
            // exec, so the default has to be restored here, before the trainer starts.
            for (int s : {SIGINT, SIGTERM, SIGHUP})
                std::signal(s, SIG_DFL);
            // 256 << 20 is 268435456 bytes. The limit is inherited through exec, so it also holds
            // when setpriv comes first.
            const rlimit limit{256 << 20, 256 << 20};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        Start(p, {"--export", "long.txt", "out.wav"});
        // Waits until the export has written a few megabytes into a file of the folder.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
        qint64 written = 0;
        QElapsedTimer clock;
        clock.start();
        // 4 << 20 is 4194304 bytes. The time limit and the state check end the wait if the export
        // stalls or stops, and the assertion after the loop then reports it.
        while (written < (4 << 20) && clock.elapsed() < 60000 && p.state() == QProcess::Running) {
            // The entries are links to whatever the process has open. System keeps those in the
            // list whose target is no existing path, such as a file without a name.
            for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
                const QFileInfo link(fds + "/" + fd);
                // Counts just files inside the scratch folder. The input lies there too, but its
                // 144000 bytes are far below the threshold. If the target's path does not exist,
                // as with an unnamed or deleted file, the size is taken through the descriptor's
                // link, which still reaches the open file.
                if (link.symLinkTarget().startsWith(dir.path() + "/"))
                    written = std::max(written, QFileInfo(link.symLinkTarget()).exists()
                                                    ? QFileInfo(link.symLinkTarget()).size()
                                                    : link.size());
            }
            QThread::msleep(20);
        }
        // Asserted before the signal is sent: a signal that came before any sound was written
        // would prove nothing about what is left behind.
        ASSERT_GE(written, 4 << 20) << "the export did not get going";
        ASSERT_EQ(kill(static_cast<pid_t>(p.processId()), c.signal), 0);
        ASSERT_TRUE(p.waitForFinished(20000));
        // QProcess reports CrashExit for a process that died of a signal. Catching the signal and
        // returning an ordinary exit code would fail here.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended by the signal";
        EXPECT_EQ(Names(), before) << "a file was left";
        QFile old(Path("out.wav"));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
    }
}

// An export decoded gives its text back, at every rate and in every type the export
// writes; with the trainer's own timing too (a dash of 150 ms whatever the dot).
TEST_F(CommandLineTest, DecodesWhatItExports) {
    Write("paris.txt", "PARIS CQ DE K1ABC 73\n");
    struct Case {
        QString file;
        QStringList options;
    };
    std::vector<Case> cases;
    // The MP3 rates further down are the complete list the trainer accepts for that type; WAV is
    // tried up to 96000 Hz, which MP3 cannot take.
    for (int rate : {8000, 11025, 22050, 44100, 48000, 96000})
        cases.push_back({"out.wav", {"--rate", QString::number(rate)}});
    for (int rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000})
        cases.push_back({"out.mp3", {"--rate", QString::number(rate)}});
    cases.push_back({"out.flac", {}});
    cases.push_back({"out.ogg", {"--rate", "44100"}});
    // The dots here are 100, 92, 75, 60, 40 and 30 ms. With a dash fixed at 150 ms the dash is
    // from 1.5 to 5 dots long, not the textbook 3, and the decoder must still tell the two apart.
    for (const char* wpm : {"12", "13", "16", "20", "30", "40"})
        cases.push_back({"out.wav", {"--wpm", wpm, "--tone", "600"}});
    for (const Case& c : cases) {
        SCOPED_TRACE((c.file + " " + c.options.join(' ')).toStdString());
        ASSERT_EQ(Run(QStringList{"--export", "paris.txt", c.file} + c.options).status, 0);
        const Result r = Run({"--decode", c.file});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QStringList lines = r.out.split('\n');
        // Guards the indexing below: the text is expected on the first line, the pitch and speed
        // on the second.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0].toStdString(), "PARIS CQ DE K1ABC 73");
        // Cases without --tone expect 800 Hz, the tone used when none is given.
        const int tone = c.options.contains("--tone") ? 600 : 800;
        // The measured pitch may be off by 1 Hz either way, so 599, 600 and 601 all pass for a
        // tone of 600.
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("pitch %1 Hz, ").arg(tone)) ||
                    lines[1].startsWith(QStringLiteral("pitch %1 Hz, ").arg(tone - 1)) ||
                    lines[1].startsWith(QStringLiteral("pitch %1 Hz, ").arg(tone + 1)))
            << lines[1].toStdString();
        EXPECT_TRUE(lines[1].endsWith(" WPM")) << lines[1].toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST_F(CommandLineTest, DecodingErrors) {
    // A valid a.wav must exist so that the later cases are refused for their arguments and not for
    // an unreadable file.
    Write("paris.txt", "PARIS\n");
    ASSERT_EQ(Run({"--export", "paris.txt", "a.wav"}).status, 0);
    // A sound without Morse: a second of silence.
    {
        // For writing, libsndfile needs the rate, channels and format filled in before sf_open.
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(QFile::encodeName(Path("silence.wav")).constData(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        // 8000 samples at 8000 Hz make the one second. The file is readable as sound, so the error
        // must come from finding no Morse in it.
        std::vector<short> zeros(8000, 0);
        sf_write_short(f, zeros.data(), static_cast<sf_count_t>(zeros.size()));
        sf_close(f);
    }
    // b.wav is not created, yet the expected complaint is about the number of files or the
    // options, with status 2 and not the 1 of a missing file.
    const struct {
        QStringList arguments;
        int status;
        QString message;
    } cases[] = {
        {{"--decode", "missing.wav"}, 1, "Cannot open file \"" + Path("missing.wav") + "\". "},
        {{"--decode", "in.txt"}, 1, "Cannot open file \"" + Path("in.txt") + "\". "},
        {{"--decode", "silence.wav"}, 1, Path("silence.wav") + ": no Morse was heard"},
        {{"--decode"}, 2, "--decode takes one file"},
        {{"--decode", "a.wav", "b.wav"}, 2, "--decode takes one file"},
        {{"--decode", "a.wav", "--dot", "60"}, 2, "--decode takes a sound file and no other option"},
        {{"--decode", "a.wav", "--export", "in.txt", "b.wav"}, 2, "--export and --decode: give one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        // Only the beginning is compared, since the reason after "Cannot open file" is left open
        // here. The newline count below still holds the error to one line.
        EXPECT_TRUE(r.err.startsWith("kelvo: " + c.message)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(CommandLineTest, HelpAndVersion) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // These pieces must appear letter for letter. The MP3 entry includes its line breaks and
    // indentation, so wrapping the help text differently fails the test.
    for (const char* option :
         {"--export", "--decode", "--dot <ms>", "--wpm <n>", "--tone <hz>", "--rate <hz>", "--help",
          "--version", "[--export in out]",
          "MP3\n                 takes only 8000, 11025, 12000, 16000, 22050, 24000, 32000,\n"
          "                 44100 or 48000."})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so a changed version number has to be changed here too.
    EXPECT_EQ(version.out.toStdString(), "kelvo 2.0.0.0\n");
}

} // namespace
