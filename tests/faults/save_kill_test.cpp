// The main window killed with SIGKILL in the middle of saving a large text: the file on
// disk is always one whole text, the one before or the one after, never a part or a mix.
#include "file_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <random>

namespace {

constexpr int kKills = 20;

// The next line the driver prints, or "" when none came in time or it ended.
QByteArray NextLine(QProcess& driver, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!driver.canReadLine()) {
        const int left = timeoutMs - static_cast<int>(timer.elapsed());
        if (left <= 0 || !driver.waitForReadyRead(left))
            return driver.canReadLine() ? driver.readLine().trimmed() : QByteArray();
    }
    return driver.readLine().trimmed();
}

// Waits until the process holds a file open in the folder: the save is writing. False
// when that is not seen in time.
bool WaitUntilWritingIn(qint64 pid, const QString& folder, int timeoutMs) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QString prefix = QDir(folder).canonicalPath() + '/';
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System))
            if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(prefix))
                return true;
        QThread::usleep(200);
    }
    return false;
}

} // namespace

class SaveKillTest : public QObject {
    Q_OBJECT

private slots:
    void fileIsAlwaysOneWholeText() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("text.txt"));

        // The two texts as the window saves them when nothing goes wrong.
        QProcess references;
        references.start(QStringLiteral(SAVE_DRIVER), {QStringLiteral("references"), dir.path()});
        QVERIFY(references.waitForFinished(60000));
        QCOMPARE(references.exitCode(), 0);
        const QByteArray texts[2] = {kelvo::test::ReadFileBytes(dir.filePath(QStringLiteral("first.txt"))),
                                     kelvo::test::ReadFileBytes(dir.filePath(QStringLiteral("second.txt")))};
        QVERIFY(texts[0].startsWith("{\\rtf1") && texts[1].startsWith("{\\rtf1"));
        QVERIFY(texts[0].size() > 2'000'000 && texts[1].size() > 1'000'000);
        QVERIFY(texts[0].size() != texts[1].size());

        const unsigned seed = qEnvironmentVariableIsSet("KELVO_FAULT_SEED")
                                  ? qEnvironmentVariableIntValue("KELVO_FAULT_SEED")
                                  : std::random_device{}();
        qInfo("seed %u (set KELVO_FAULT_SEED to repeat)", seed);
        std::mt19937 random(seed);

        qint64 cycleMs = 0; // how long a save of each text takes, measured on the first run
        int onDisk = 0;     // which text the file holds
        int completed[3] = {0, 0, 0}; // kills after no, one, more saves of the run
        for (int kill = 0; kill < kKills; ++kill) {
            // Each run starts with the text that is not on disk, so a cut-off or mixed
            // replacement cannot pass for the old text.
            QProcess driver;
            driver.start(QStringLiteral(SAVE_DRIVER),
                         {QStringLiteral("loop"), target,
                          onDisk == 0 ? QStringLiteral("second") : QStringLiteral("first")});
            QCOMPARE(NextLine(driver, 60000), QByteArray("ready"));
            if (kill == 0) {
                // Until one save is done there is no file to keep; time two saves after it.
                QCOMPARE(NextLine(driver, 60000), QByteArray("saved 1"));
                QElapsedTimer timer;
                timer.start();
                QCOMPARE(NextLine(driver, 60000), QByteArray("saved 2"));
                QCOMPARE(NextLine(driver, 60000), QByteArray("saved 3"));
                cycleMs = std::max<qint64>(timer.elapsed(), 2);
            }
            if (kill % 2 == 0) {
                // Anywhere in the next save or two: in the text's conversion, its writing
                // or the replacing of the file.
                std::uniform_int_distribution<qint64> moment(0, cycleMs);
                QThread::msleep(static_cast<unsigned long>(moment(random)));
            } else {
                // Within a millisecond of the save opening its file, while it is written:
                // where a save that is not all-or-nothing leaves a cut-off file.
                QVERIFY2(WaitUntilWritingIn(driver.processId(), dir.path(), 10000),
                         "the save never opened a file in its folder");
                std::uniform_int_distribution<unsigned long> moment(0, 1000);
                QThread::usleep(moment(random));
            }
            QCOMPARE(driver.state(), QProcess::Running);
            QCOMPARE(::kill(static_cast<pid_t>(driver.processId()), SIGKILL), 0);
            QVERIFY(driver.waitForFinished(10000));
            QCOMPARE(driver.exitStatus(), QProcess::CrashExit);
            const QByteArray printed = driver.readAll();
            QVERIFY2(!printed.contains("error"), printed.constData());
            ++completed[std::min<qsizetype>(printed.count("saved"), 2)];

            const QByteArray now = kelvo::test::ReadFileBytes(target);
            const int which = now == texts[0] ? 0 : now == texts[1] ? 1 : -1;
            QVERIFY2(which >= 0, qPrintable(QStringLiteral("kill %1: the file holds %2 bytes, "
                                                           "neither whole text")
                                                .arg(kill)
                                                .arg(now.size())));
            onDisk = which;

            // A temporary file left by the kill must not pass for the text: it has
            // another name, which the "TXT files" filter of the dialogs does not show.
            const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            for (const QString& name : names) {
                if (name == QLatin1String("text.txt") || name == QLatin1String("first.txt") ||
                    name == QLatin1String("second.txt"))
                    continue;
                QVERIFY2(!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive),
                         qPrintable(name));
                qInfo("kill %d left %s", kill, qPrintable(name));
            }
        }
        qInfo("two saves take about %lld ms; kills after no save of the run: %d, after one: "
              "%d, after more: %d",
              cycleMs, completed[0], completed[1], completed[2]);
    }
};

QTEST_GUILESS_MAIN(SaveKillTest)
#include "save_kill_test.moc"
