// "Save as ..." into a place that cannot take the file: a full disk, a read-only folder
// or file. The error report says why, and the old file stays as it was, byte for byte.
#include "acting_user.h"
#include "file_fixture.h"
#include "gui/quon.h"
#include "private_mounts.h"

#include "audio/recording_sink.h"
#include "rtf/text_file.h"
#include "ui/error_report.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace kelvo;

namespace {

const QByteArray kOldText = "{\\rtf1\\ansi the old text, which must survive\\par}";

// Every name in the folder, hidden ones too: a temporary file left behind shows here.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

enum class Place { InsideAFile, ReadOnlyFileSystem, FolderWithoutWriting, ReadOnlyFile };

} // namespace

Q_DECLARE_METATYPE(Place)

class SaveFaultTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<audio::RecordingSink> sink;
    std::unique_ptr<TFKelvo> w;
    QList<ui::MessageBoxInfo> boxes;
    QString typedName; // what the save dialog returns
    QString lockedFolder;

    // "Save as ..." from the File menu, with the name typed into the dialog.
    void saveAs(const QString& path) {
        typedName = path;
        w->Saveas1->trigger();
    }

    QStringList boxTexts() const {
        QStringList texts;
        for (const ui::MessageBoxInfo& box : boxes) {
            texts << box.text;
            if (box.icon != ui::MessageIcon::Error ||
                box.title != ui::ApplicationTitle(QCoreApplication::applicationFilePath()))
                texts << QStringLiteral("<not the error report>");
        }
        return texts;
    }

    // The test's folder "place", with a small tmpfs mounted on it when a file system is
    // asked for. Returns why mounting is not possible in this run, or "".
    QString makePlace(bool fileSystem, std::size_t bytes,
                      std::optional<test::ScratchFileSystem>& disk) {
        const QString folder = dir->filePath(QStringLiteral("place"));
        QDir().mkpath(folder);
        if (!fileSystem)
            return {};
        if (QString why = test::WhyNoScratchFileSystem(); !why.isEmpty())
            return why;
        disk.emplace(folder, bytes);
        return {};
    }

    // After a failed save the window goes on: the editor is as it was and a key sounds.
    void expectTheWindowGoesOn(const QString& text) {
        QCOMPARE(w->REdit->toPlainText(), text);
        sink->clear();
        QTest::mouseClick(w->SignButton(Key::BA), Qt::LeftButton);
        QVERIFY(!sink->samples().empty());
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        boxes.clear();
        ui::SetMessageBoxHook([this](const ui::MessageBoxInfo& box) { boxes.append(box); });
        sink = std::make_unique<audio::RecordingSink>();
        w = std::make_unique<TFKelvo>(*sink);
        w->setDialogRunner([this](QFileDialog&, const std::function<void(const QString&)>& chosen) {
            chosen(typedName);
        });
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void cleanup() {
        if (!lockedFolder.isEmpty())
            QFile::setPermissions(lockedFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
        lockedFolder.clear();
        w.reset();
        sink.reset();
        dir.reset();
        ui::SetMessageBoxHook(nullptr);
    }

    void fullDisk_data() {
        QTest::addColumn<bool>("fileSystem"); // a full tmpfs, otherwise a file size limit
        QTest::addColumn<bool>("replacing");  // an old file is there
        QTest::addColumn<int>("lines");
        QTest::newRow("size limit, replacing a file") << false << true << 2000;
        QTest::newRow("size limit, new file") << false << false << 2000;
        // A text that fits the file's write buffer fails only when the buffer is written out.
        QTest::newRow("size limit, replacing with a short text") << false << true << 1;
        QTest::newRow("full file system, replacing a file") << true << true << 2000;
        QTest::newRow("full file system, replacing with a short text") << true << true << 1;
        QTest::newRow("full file system, new file") << true << false << 2000;
    }

    void fullDisk() {
        QFETCH(bool, fileSystem);
        QFETCH(bool, replacing);
        QFETCH(int, lines);
        const QString folder = dir->filePath(QStringLiteral("place"));
        std::optional<test::ScratchFileSystem> disk;
        if (const QString why = makePlace(fileSystem, 1024 * 1024, disk); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(QFileInfo(folder).isDir() && (!disk || disk->mounted()));
        const QString target = folder + QStringLiteral("/text.txt");
        if (replacing)
            QVERIFY(test::WriteFileBytes(target, kOldText));
        QString filler;
        if (disk)
            filler = disk->fill();
        const QStringList before = FilesIn(folder);
        // Mostly Cyrillic, four bytes a letter in the file: far past the size limit.
        const QString text =
            QStringLiteral("Съешь же ещё этих мягких булок\n").repeated(lines).chopped(1);
        w->REdit->setPlainText(text);

        {
            std::optional<test::FileSizeLimit> limit;
            if (!disk)
                limit.emplace(lines > 1 ? 64 * 1024 : 64);
            saveAs(target);
        }
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("Failed to Save Stream.")});
        QCOMPARE(FilesIn(folder), before);
        if (replacing)
            QCOMPARE(test::ReadFileBytes(target), kOldText);
        expectTheWindowGoesOn(text);

        // With room again the same save goes through.
        if (disk)
            QVERIFY(QFile::remove(filler));
        boxes.clear();
        saveAs(target);
        QCOMPARE(boxTexts(), QStringList());
        QCOMPARE(rtf::LoadTextFile(target).Text(), text.toStdU32String());
    }

    void readOnlyPlace_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("target"); // in the test's folder
        QTest::addColumn<QString>("reason");
        // A path through a regular file fails for everyone, root too.
        QTest::newRow("inside a file") << Place::InsideAFile << "old.txt/new.txt"
                                       << "Not a directory";
        QTest::newRow("read-only file system, replacing a file")
            << Place::ReadOnlyFileSystem << "place/old.txt"
            << "Read-only file system";
        QTest::newRow("read-only file system, new file")
            << Place::ReadOnlyFileSystem << "place/new.txt"
            << "Read-only file system";
        QTest::newRow("folder without writing, new file")
            << Place::FolderWithoutWriting << "place/new.txt"
            << "Permission denied";
        QTest::newRow("read-only file") << Place::ReadOnlyFile << "place/old.txt"
                                        << "Permission denied";
    }

    void readOnlyPlace() {
        QFETCH(Place, place);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const bool byModeBits =
            place == Place::FolderWithoutWriting || place == Place::ReadOnlyFile;
        if (byModeBits && geteuid() == 0)
            QSKIP("root writes whatever the mode bits say; the read-only file system rows "
                  "cover root");
        const QString why = test::WhyNoScratchFileSystem();
        if (place == Place::ReadOnlyFileSystem && !why.isEmpty())
            QSKIP(qPrintable(why));

        const QString folder =
            place == Place::InsideAFile ? dir->path() : dir->filePath(QStringLiteral("place"));
        QVERIFY(QDir().mkpath(folder));
        std::optional<test::ScratchFileSystem> disk;
        if (place == Place::ReadOnlyFileSystem) {
            disk.emplace(folder, 64 * 1024);
            QVERIFY(disk->mounted());
        }
        const QString old = folder + QStringLiteral("/old.txt");
        QVERIFY(test::WriteFileBytes(old, kOldText));
        switch (place) {
        case Place::InsideAFile:
            break;
        case Place::ReadOnlyFileSystem:
            QVERIFY(disk->makeReadOnly());
            break;
        case Place::FolderWithoutWriting:
            lockedFolder = folder;
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            break;
        case Place::ReadOnlyFile:
            QVERIFY(QFile::setPermissions(old, QFileDevice::ReadOwner));
            break;
        }
        const QStringList before = FilesIn(folder);
        const QString text = QStringLiteral("Новый текст");
        w->REdit->setPlainText(text);

        const QString path = dir->filePath(target);
        saveAs(path);
        QCOMPARE(boxTexts(),
                 QStringList{QStringLiteral("Cannot create file \"%1\". %2.").arg(path, reason)});
        QCOMPARE(test::ReadFileBytes(old), kOldText);
        QCOMPARE(FilesIn(folder), before);
        expectTheWindowGoesOn(text);
    }

    // A folder that refuses new files still lets a file the user may write be replaced
    // in place, with nothing left beside it. A write that fails halfway (a full disk)
    // writes the old bytes back: the file is as it was, and the error is reported.
    void folderWithoutWritingReplacesInPlace_data() {
        QTest::addColumn<bool>("fileSystem"); // a full tmpfs, otherwise a file size limit
        QTest::addColumn<bool>("full");       // no room beyond the old file's
        QTest::addColumn<int>("lines");
        QTest::newRow("room enough") << false << false << 2000;
        QTest::newRow("size limit, a longer text") << false << true << 2000;
        QTest::newRow("full file system, a longer text") << true << true << 2000;
        // Written over the old bytes, a shorter text needs no new room.
        QTest::newRow("full file system, a shorter text") << true << true << 1;
    }

    void folderWithoutWritingReplacesInPlace() {
        QFETCH(bool, fileSystem);
        QFETCH(bool, full);
        QFETCH(int, lines);
        // The acting user must reach the folder; it may not make files in it.
        QVERIFY(QFile::setPermissions(dir->path(),
                                      QFile::permissions(dir->path()) | QFileDevice::ExeOther));
        const QString folder = dir->filePath(QStringLiteral("place"));
        std::optional<test::ScratchFileSystem> disk;
        if (const QString why = makePlace(fileSystem, 256 * 1024, disk); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(QFileInfo(folder).isDir() && (!disk || disk->mounted()));
        const QString target = folder + QStringLiteral("/old.txt");
        const QByteArray old = kOldText.repeated(200); // 10 KB, several blocks
        QVERIFY(test::WriteFileBytes(target, old));
        QVERIFY(test::ActingUnprivileged::GiveToActingUser(target));
        if (full && disk)
            disk->fill();
        lockedFolder = folder;
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QStringList before = FilesIn(folder);
        const QString text =
            QStringLiteral("Съешь же ещё этих мягких булок\n").repeated(lines).chopped(1);
        w->REdit->setPlainText(text);

        {
            test::ActingUnprivileged user;
            QVERIFY(user.active());
            std::optional<test::FileSizeLimit> limit;
            if (full && !disk)
                limit.emplace(64 * 1024);
            saveAs(target);
        }
        QCOMPARE(FilesIn(folder), before);
        if (full && lines > 1) {
            QCOMPARE(boxTexts(), QStringList{QStringLiteral("Failed to Save Stream.")});
            QCOMPARE(test::ReadFileBytes(target), old);
            expectTheWindowGoesOn(text);
        } else {
            QCOMPARE(boxTexts(), QStringList{});
            QCOMPARE(rtf::LoadTextFile(target).Text(), text.toStdU32String());
        }
    }
};

int main(int argc, char** argv) {
    // Before Qt starts a thread: the read-only and full file systems are mounted here.
    test::EnterPrivateMountNamespace();
    QApplication app(argc, argv);
    SaveFaultTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "save_fault_test.moc"
