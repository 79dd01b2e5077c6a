// The trainer without a sound device, with missing or broken tone files and with a home
// it cannot write: it reports what fails and keeps working.
#include "file_fixture.h"
#include "gui/quon.h"
#include "private_mounts.h"
#include "timeline_analysis.h"

#include "audio/null_sink.h"
#include "audio/recording_sink.h"
#include "audio/sdl_sink.h"
#include "install_paths.h"
#include "ui/error_report.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace kelvo;

namespace {

// These names are shared by the setup and the damage: PutToneFiles copies them, and
// brokenToneFiles harms each of them in the same way.
const char* const kToneFiles[] = {"ringin1.wav", "ringin2.wav", "ringin4.wav", "ringin8.wav"};

// Puts the lowest byte first, as wave files need: LittleEndian(0x1234, 2) gives the bytes 34 12.
// At most four bytes may be asked for, since a shift of 32 or more on a quint32 is undefined.
QByteArray LittleEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// A PCM wave file's bytes whose header says what the arguments say, true or not: the data
// chunk claims `claimed` bytes and `held` bytes follow.
QByteArray Wave(quint16 tag, quint16 channels, quint32 rate, quint16 bits, quint32 claimed,
                int held) {
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header and the claimed data. The sum is taken in 32 bits, so a claim of
    // 0xFFFFFFF0 wraps round to 20.
    return "RIFF" + LittleEndian(36 + claimed, 4) + "WAVEfmt " + LittleEndian(16, 4) +
           LittleEndian(tag, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
           LittleEndian(rate * channels * bits / 8, 4) + LittleEndian(channels * bits / 8, 2) +
           LittleEndian(bits, 2) + "data" + LittleEndian(claimed, 4) + QByteArray(held, '\x20');
}

QByteArray Garbage(int size) {
    QByteArray out(size, '\0');
    // A fixed start value gives the same bytes in each run, so a failure on them can be repeated.
    quint32 x = 12345;
    for (char& c : out) {
        x = x * 1103515245 + 12345;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        c = static_cast<char>(x >> 24);
    }
    return out;
}

bool PutToneFiles(const QString& folder) {
    // The old folder goes first because QFile::copy does not overwrite: a damaged file from an
    // earlier use would make the copy fail.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    for (const char* name : kToneFiles)
        if (!QFile::copy(QStringLiteral(KELVO_TONE_DIR "/") + name, folder + '/' + name))
            return false;
    return true;
}

// Sets environment variables for a while; a null value removes the variable.
class EnvironmentOverride {
public:
    void set(const char* name, const QByteArray& value) {
        // The old state is noted before the change. wasSet is kept apart from the value because
        // qgetenv alone does not clearly tell an empty variable from a missing one. The name is
        // stored as a bare pointer, so it must outlive this object; string literals do.
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentOverride() {
        // Undone last to first, so a variable set twice gets its first value back: with a replaced
        // by b and then c, the restores write b, then a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

// What the call writes to stderr.
template <typename Call> QByteArray StderrOf(Call call) {
    // Text already buffered belongs to the real stderr, so it is pushed out before the descriptor
    // changes.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    // Redirecting the descriptor, not just the stream, also catches code that writes straight to
    // descriptor 2.
    dup2(fileno(capture), STDERR_FILENO);
    call();
    // Flushed while descriptor 2 still leads to the temporary file; later, buffered text would go
    // to the real stderr and be lost to the caller.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QByteArray text;
    // The duplicated descriptor shares its file offset with capture, so after the call the offset
    // stands behind the written text.
    std::rewind(capture);
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture)) > 0;)
        text.append(buffer, static_cast<qsizetype>(n));
    std::fclose(capture);
    return text;
}

// Contents writes the bytes of the row's "contents" column into the files; the other kinds do not
// use that column.
enum class Damage { None, FolderMissing, FileMissing, Contents, FolderInItsPlace, Unreadable };
enum class Home { UnderAFile, Missing, ReadOnly };

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Home)

class StartFaultTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    // Stays null when openWindow is given a device, so heardAfterClickOnA and other checks of the
    // samples need a window opened without one.
    std::unique_ptr<audio::RecordingSink> sink;
    std::unique_ptr<TFKelvo> w;
    // Filled by the hook that init sets. expectOpenErrorReport empties it after its checks, so the
    // next check counts new boxes only.
    QList<ui::MessageBoxInfo> boxes;

    void openWindow(audio::AudioSink* soundDevice = nullptr) {
        if (!soundDevice) {
            sink = std::make_unique<audio::RecordingSink>();
            soundDevice = sink.get();
        }
        w = std::make_unique<TFKelvo>(*soundDevice);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Whatever was recorded while the window opened is dropped, so later checks see only what
        // the test caused.
        if (sink)
            sink->clear();
    }

    QString heardAfterClickOnA() {
        sink->clear();
        QTest::mouseClick(w->SignButton(Key::BA), Qt::LeftButton);
        return QString::fromStdString(test::Describe(test::SplitTimeline(sink->samples())));
    }

    // The error report of a tone file that cannot be opened: the file, and the reason
    // when one is given ("" takes any).
    void expectOpenErrorReport(const QString& file, const QString& reason) {
        // Checked before boxes[0] is touched; it also catches one failure being reported twice.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, ui::MessageIcon::Error);
        QCOMPARE(boxes[0].title, ui::ApplicationTitle(QCoreApplication::applicationFilePath()));
        const QString prefix = QStringLiteral("Cannot open file \"%1\". ").arg(file);
        QVERIFY2(boxes[0].text.startsWith(prefix), qPrintable(boxes[0].text));
        if (!reason.isEmpty())
            QCOMPARE(boxes[0].text, prefix + reason + '.');
        // A report with an empty reason would be the prefix and a full stop, exactly one character
        // longer than the prefix.
        QVERIFY2(boxes[0].text.size() > prefix.size() + 1, "no reason given");
        boxes.clear();
    }

    // Back on the speaker everything sounds as usual.
    void expectTheSpeakerWorks() {
        w->RadioButton2->click();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w->keyer().state().SoundCardMode, 0);
        // A short and a long tone: 50 ms, a 50 ms gap, 150 ms and a closing gap of 150 ms, 400 ms
        // in all.
        QCOMPARE(heardAfterClickOnA(), QStringLiteral("t50 s50 t150 s150"));
        QCOMPARE(w->LMGr->text(), QStringLiteral("*  ***"));
        QVERIFY(boxes.isEmpty());
    }

private slots:
    // Runs before each data row. No window is opened here, because the tests must first prepare
    // the tone files, the environment or the device.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        boxes.clear();
        ui::SetMessageBoxHook([this](const ui::MessageBoxInfo& box) { boxes.append(box); });
    }

    void cleanup() {
        // The window was built on a reference to the sink, so it has to go first.
        w.reset();
        sink.reset();
        if (dir) {
            // Writable again, or the folder cannot be removed.
            QDirIterator folders(dir->path(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (folders.hasNext())
                QFile::setPermissions(folders.next(), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
        }
        dir.reset();
        // The hook captures this object and must not stay behind once the tests are over.
        ui::SetMessageBoxHook(nullptr);
        // Removes this row's tone files, so the next row cannot find them. A HOME set by the test
        // function is already restored here, since its EnvironmentOverride ended with that
        // function.
        QDir(QString::fromStdString(WaveFileFolder())).removeRecursively();
    }

    void brokenToneFiles_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason"); // "" takes the reason the loader gives
        const QByteArray none;
        QTest::newRow("folder missing")
            << Damage::FolderMissing << none << "No such file or directory";
        QTest::newRow("file missing") << Damage::FileMissing << none << "No such file or directory";
        QTest::newRow("a folder in its place") << Damage::FolderInItsPlace << none << "";
        QTest::newRow("unreadable") << Damage::Unreadable << none << "Permission denied";
        QTest::newRow("empty") << Damage::Contents << QByteArray() << "";
        QTest::newRow("text") << Damage::Contents << QByteArray("a letter, not a tone\n") << "";
        QTest::newRow("garbage") << Damage::Contents << Garbage(4096) << "";
        // The first 36 bytes are the RIFF header (12) and the format chunk (24), so the file ends
        // just where the data chunk would start.
        QTest::newRow("header without data")
            << Damage::Contents << Wave(1, 1, 48000, 16, 0, 0).left(36) << "";
        // With no channels the frame size and the byte rate in the header are zero too, a trap for
        // any division by them.
        QTest::newRow("no channels") << Damage::Contents << Wave(1, 0, 48000, 16, 100, 100) << "";
        QTest::newRow("no sample rate") << Damage::Contents << Wave(1, 1, 0, 16, 100, 100) << "";
        // All else in this header is ordinary 16-bit mono PCM, so only the format tag can be the
        // cause of the error.
        QTest::newRow("unknown format")
            << Damage::Contents << Wave(0x1234, 1, 48000, 16, 100, 100) << "";
        // A complete 44-byte header whose data chunk is honestly empty, unlike the cut-off header
        // above.
        QTest::newRow("no samples") << Damage::Contents << Wave(1, 1, 48000, 16, 0, 0) << "";
        QTest::newRow("data chunk larger than the file")
            << Damage::Contents << Wave(1, 1, 48000, 16, 0xFFFFFFF0u, 100) << "";
        // Played at 48 kHz this would be gigabytes of samples.
        QTest::newRow("sample rate of one hertz")
            << Damage::Contents << Wave(1, 1, 1, 16, 20000, 20000) << "File too large";
    }

    // Selecting the sound card reports the file; the speaker keeps working.
    void brokenToneFiles() {
        QFETCH(Damage, damage);
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        if (damage == Damage::Unreadable && geteuid() == 0)
            QSKIP("root reads files whatever their mode");
        const QString folder = QString::fromStdString(WaveFileFolder());
        // Each row starts from a full set of good files, so the damage below is the only thing
        // wrong.
        QVERIFY(PutToneFiles(folder));
        for (const char* name : kToneFiles) {
            const QString path = folder + '/' + name;
            switch (damage) {
            case Damage::None:
            case Damage::FolderMissing:
                break;
            case Damage::FileMissing:
                QVERIFY(QFile::remove(path));
                break;
            case Damage::Contents:
                QVERIFY(test::WriteFileBytes(path, contents));
                break;
            case Damage::FolderInItsPlace:
                // The file must go first, since a folder cannot be made under a name that is
                // taken.
                QVERIFY(QFile::remove(path) && QDir().mkdir(path));
                break;
            case Damage::Unreadable:
                // Without the read bit the file still exists but cannot be opened for reading,
                // which gives "Permission denied" rather than a missing file.
                QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
                break;
            }
        }
        if (damage == Damage::FolderMissing)
            QVERIFY(QDir(folder).removeRecursively());
        // Opened after the damage, so the window never meets the good files.
        openWindow();

        w->RBSBlaster->click();
        expectOpenErrorReport(QString::fromStdString(WaveFilePath("ringin4.wav")), reason);
        // The failed open does not switch back to the speaker: the sound card stays selected, with
        // no file open.
        QCOMPARE(w->keyer().state().SoundCardMode, 1);
        QCOMPARE(w->LTone->text(), QStringLiteral("400"));
        // Every move of the bar tries its file again.
        w->SBTone->setValue(1700);
        expectOpenErrorReport(QString::fromStdString(WaveFilePath("ringin1.wav")), reason);
        // The bar was set to 1700 but the label shows 1600, the tone that goes with ringin1.wav;
        // 400 goes with ringin4.wav.
        QCOMPARE(w->LTone->text(), QStringLiteral("1600"));
        // A key with no file open reports it and ends there: nothing sounds, nothing hangs.
        QTest::mouseClick(w->SignButton(Key::BA), Qt::LeftButton);
        // The sign has two tones, yet one click gives one report: the key stops at the first
        // failure.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("No MCI device open."));
        QVERIFY(sink->samples().empty());
        boxes.clear();
        expectTheSpeakerWorks();
    }

    // A header that promises more data than the file holds: what is there is played.
    void shortToneFileStillPlays() {
        const QString folder = QString::fromStdString(WaveFileFolder());
        QVERIFY(PutToneFiles(folder));
        // The header claims 1,000,000 bytes, but 4800 follow: 2400 samples of two bytes, or 50 ms
        // at 48 kHz.
        QVERIFY(test::WriteFileBytes(folder + QStringLiteral("/ringin4.wav"),
                          Wave(1, 1, 48000, 16, 1'000'000, 4800)));
        openWindow();
        w->RBSBlaster->click();
        QVERIFY(boxes.isEmpty());
        // The first 50 ms come from the file, the rest is silence: the timing holds.
        QTest::mouseClick(w->SignButton(Key::BA), Qt::LeftButton);
        QVERIFY(boxes.isEmpty());
        // 400 ms is the sign's full length, 50 + 50 + 150 + 150, so running out of file data must
        // not shorten it.
        QCOMPARE(sink->samples().size(), test::SamplesOf(400));
        expectTheSpeakerWorks();
    }

    void noSoundDevice_data() {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<bool>("diskFileUnwritable");
        // The two rows fail at different steps: here SDL has no driver of that name, while the
        // next row names a real driver whose output file cannot be made.
        QTest::newRow("unknown driver") << QByteArray("no-such-driver") << false;
        QTest::newRow("device that cannot open") << QByteArray("disk") << true;
    }

    // One line on stderr, then the trainer runs on a silent sink that keeps time.
    void noSoundDevice() {
        QFETCH(QByteArray, driver);
        QFETCH(bool, diskFileUnwritable);
        // Declared before the device, so the variables are restored only after the device is
        // destroyed.
        EnvironmentOverride environment;
        environment.set("SDL_AUDIODRIVER", driver);
        if (diskFileUnwritable) {
            // "file" is a regular file, so nothing can be created at "file/out.raw", not even by
            // root.
            QVERIFY(test::WriteFileBytes(dir->filePath(QStringLiteral("file")), "x"));
            environment.set("SDL_DISKAUDIOFILE", QFile::encodeName(dir->filePath("file/out.raw")));
        }
        std::unique_ptr<audio::AudioSink> device;
        const QByteArray warning = StderrOf([&] { device = audio::OpenSoundDevice("kelvo"); });
        // Only the text around the reason is fixed, as the reason itself differs between the rows;
        // the newline count proves it is a single line.
        QVERIFY2(warning.startsWith("kelvo: no sound device (") &&
                     warning.endsWith("); playing silently\n") && warning.count('\n') == 1,
                 warning.constData());
        QVERIFY(dynamic_cast<audio::NullSink*>(device.get()));

        // With good tone files in place, choosing the sound card below must raise no error box.
        QVERIFY(PutToneFiles(QString::fromStdString(WaveFileFolder())));
        openWindow(device.get());
        // The silent sink keeps time: each picture shows once its sign has had its time.
        QTest::mouseClick(w->SignButton(Key::BA), Qt::LeftButton);
        QTRY_COMPARE(w->LMGr->text(), QStringLiteral("*  ***"));
        w->RBSBlaster->click();
        QTest::mouseClick(w->SignButton(Key::BE), Qt::LeftButton);
        // This picture differs from the one before it, so the old text cannot satisfy the wait.
        QTRY_COMPARE(w->LMGr->text(), QStringLiteral("*"));
        QVERIFY(boxes.isEmpty());
        // The device is local to this function while the window is a member: left to cleanup, the
        // window would outlive the device it refers to.
        w.reset();
    }

    void unwritableHome_data() {
        QTest::addColumn<Home>("home");
        QTest::addColumn<QString>("reason"); // of the tone file's error; "" when none
        QTest::newRow("under a regular file") << Home::UnderAFile << "Not a directory";
        QTest::newRow("missing") << Home::Missing << "No such file or directory";
        QTest::newRow("read-only, with the tone files") << Home::ReadOnly << "";
    }

    // The trainer writes nothing to its home: it starts and sounds, and reads the tone
    // files from a home it may not write.
    void unwritableHome() {
        QFETCH(Home, home);
        QFETCH(QString, reason);
        QString path = dir->filePath(QStringLiteral("home"));
        // Holds a file system only when running as root, whom mode bits do not stop; other users
        // get a folder without write permission instead.
        std::optional<test::ScratchFileSystem> readOnlyDisk;
        switch (home) {
        case Home::UnderAFile:
            QVERIFY(test::WriteFileBytes(dir->filePath(QStringLiteral("file")), "x"));
            path = dir->filePath(QStringLiteral("file/home")); // even root cannot make it
            break;
        case Home::Missing:
            break;
        case Home::ReadOnly:
            QVERIFY(QDir().mkpath(path));
            if (geteuid() == 0) {
                if (const QString why = test::WhyNoScratchFileSystem(); !why.isEmpty())
                    QSKIP(qPrintable("root writes into any folder, and " + why));
                readOnlyDisk.emplace(path, 4 * 1024 * 1024);
                QVERIFY(readOnlyDisk->mounted());
            }
            // The files have to be copied in before the home becomes read-only.
            QVERIFY(PutToneFiles(path + QStringLiteral("/.local/share/kelvo")));
            if (readOnlyDisk) {
                QVERIFY(readOnlyDisk->makeReadOnly());
            } else {
                // The execute bit stays, because without it the tone files inside could not be
                // reached.
                for (const QString& folder :
                     {path + "/.local/share/kelvo", path + "/.local/share", path + "/.local", path})
                    QVERIFY(QFile::setPermissions(folder,
                                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
            // Proves that the setup worked: in a home still open to writing, the checks below
            // would pass without testing anything.
            QVERIFY(!QFile(path + QStringLiteral("/probe")).open(QIODevice::WriteOnly));
            break;
        }
        EnvironmentOverride environment;
        environment.set("HOME", QFile::encodeName(path));
        // A null value removes the variable. Otherwise a set XDG_DATA_HOME would take the place of
        // .local/share under the new HOME.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.set(name, QByteArray());

        openWindow();
        QCOMPARE(heardAfterClickOnA(), QStringLiteral("t50 s50 t150 s150"));
        w->RBSBlaster->click();
        if (reason.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            // Called for its effect, not its result: it clears the sink and records the click
            // afresh, now with the tone from the file.
            heardAfterClickOnA();
            QVERIFY(qAbs(test::LongestToneFrequency(sink->samples()) - 400) < 2);
        } else {
            // The path is built from the changed HOME, so this also checks that the trainer looks
            // there.
            expectOpenErrorReport(path + QStringLiteral("/.local/share/kelvo/ringin4.wav"), reason);
        }
        expectTheSpeakerWorks();
        // Closed here, while HOME still has the test's value and the mounted home, if there is
        // one, still exists.
        w.reset();
    }
};

int main(int argc, char** argv) {
    // Before Qt starts a thread: a read-only home is mounted here when running as root.
    test::EnterPrivateMountNamespace();
    // Created before the test object and destroyed after it, because widgets may exist only while
    // the application does.
    QApplication app(argc, argv);
    StartFaultTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "start_fault_test.moc"
