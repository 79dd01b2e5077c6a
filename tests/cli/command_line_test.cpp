// The trainer's command line, run as a user runs it: no display, no sound device, and as an
// unprivileged user when the tests run as root.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct Result {
    int status = -1;
    QString out, err;
};

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        dir = QDir(scratch.path());
        // Root passes every permission check: the files are then used as "nobody" would.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
        ASSERT_TRUE(dir.mkdir("folder"));
        ASSERT_TRUE(dir.mkdir("ro"));
        QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup |
                                                      QFile::ReadOther | QFile::ExeOther);
        Write("in.txt", "Hi, \xD0\xBC\xD0\xB8\xD1\x80 73\nSOS\n"); // UTF-8
        Write("in1251.txt", "Hi, \xEC\xE8\xF0 73\r\nSOS\r\n");     // Windows-1251
        Write("in.rtf", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 Hi, "
                        "\\'ec\\'e8\\'f0 73\\par SOS\\par}");
        Write("short.txt", "A");
    }

    void Write(const char* name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    Result Run(const QStringList& arguments) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (geteuid() == 0 && !setpriv.isEmpty())
            p.start(setpriv,
                    QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", KELVO_BINARY} +
                        arguments);
        else
            p.start(KELVO_BINARY, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir scratch;
    QDir dir;
};

TEST_F(CommandLineTest, ErrorsSayOneLineAndLeaveNoFile) {
    if (geteuid() == 0 && QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "running as root without setpriv: permissions cannot be checked";
    const QString tooShort = QStringLiteral("В окне ввода должно быть не менее двух знаков!");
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
        {"rate the format cannot take",
         {"--export", "in.txt", "out.mp3", "--rate", "96000"},
         1,
         "Cannot create file \"" + Path("out.mp3") +
             "\". MP3 takes only the sample rates 8000, 11025, 12000, 16000, 22050, 24000, "
             "32000, 44100 and 48000"},
        {"tempo 29",
         {"--export", "in.txt", "out.wav", "--tempo", "29"},
         2,
         "--tempo takes the dot's length in ms from 30 to 100, not \"29\""},
        {"tempo 101",
         {"--export", "in.txt", "out.wav", "--tempo=101"},
         2,
         "--tempo takes the dot's length in ms from 30 to 100, not \"101\""},
        {"tempo not a number",
         {"--export", "in.txt", "out.wav", "--tempo", "9x"},
         2,
         "--tempo takes the dot's length in ms from 30 to 100, not \"9x\""},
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
         {"--tempo", "60"},
         2,
         "--tempo, --tone and --rate go with --export in out"},
    };
    const QStringList before =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err.toStdString(), ("kelvo: " + c.message + "\n").toStdString()) << c.name;
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
            << c.name << ": a file was left";
        EXPECT_TRUE(
            QDir(Path("ro")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << c.name;
    }
}

TEST_F(CommandLineTest, ExportsAtTheRateAskedFor) {
    const Result r = Run(
        {"--export", "in.txt", "out.mp3", "--tempo", "30", "--tone", "1600", "--rate", "11025"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty() && r.out.isEmpty());
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(Path("out.mp3")).constData(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 11025);
    EXPECT_EQ(info.channels, 1);
    EXPECT_GT(info.frames, 11025 * 3);
}

TEST_F(CommandLineTest, ReadsTheInputAsTheOpenMenuDoes) {
    // The same text as UTF-8, as Windows-1251 and as RTF sounds the same.
    QByteArray first;
    for (const char* in : {"in.txt", "in1251.txt", "in.rtf"}) {
        const Result r = Run({"--export", in, "out.wav"});
        ASSERT_EQ(r.status, 0) << in << ": " << r.err.toStdString();
        QFile f(Path("out.wav"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        EXPECT_GT(data.size(), 48000 * 2 * 5) << in;
        if (first.isEmpty())
            first = data;
        EXPECT_TRUE(data == first) << in;
    }
}

TEST_F(CommandLineTest, HelpAndVersion) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--export", "--tempo <ms>", "--tone <hz>", "--rate <hz>", "--help",
                               "--version", "[--export in out]"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.toStdString(), "kelvo 2.0.0.0\n");
}

} // namespace
