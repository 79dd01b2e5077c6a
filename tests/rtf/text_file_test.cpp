// Opening and saving text files: what is read, what is written, and every failure.
#include "error_of.h"
#include "file_fixture.h"
#include "rich_text_markup.h"
#include "rtf/text_document.h"
#include "rtf/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace kelvo::rtf {
namespace {

using test::Dump;
using test::Markup;

// Checks LoadTextFile and SaveTextFile on real files, in a temporary folder made for each test.
// Successful cases compare the loaded content, the bytes on disk and the folder's listing. Failing
// cases take the error text through ErrorOf and then check that the old file, the folder or the
// editor's document is unchanged. Several tests set permission bits or a process-wide state, so
// they skip themselves for root or restore what they changed.
QString Fixture(const char* relativePath) {
    return QString::fromUtf8(KELVO_TEST_DATA) + "/" + relativePath;
}

using kelvo::test::ReadFileBytes;

// Returns void because ASSERT_TRUE can only be used in a void function. A failure here marks the
// test as failed but ends just this helper, and the caller runs on.
void WriteFile(const QString& path, const QByteArray& data) {
    ASSERT_TRUE(kelvo::test::WriteFileBytes(path, data));
}

using kelvo::test::ErrorOf;

class TextFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Removes the folder with its content when the fixture is destroyed, so a test that takes away
    // write permission has to give it back first.
    QTemporaryDir dir_;
};

TEST_F(TextFile, OpensRtfAndPlainText) {
    EXPECT_EQ(Dump(LoadTextFile(Fixture("rtf/wordpad_russian.rtf"))),
              "[s22|Привет, мир! Ёлка ёж № 5]");
    EXPECT_EQ(Dump(LoadTextFile(Fixture("plain/cp1251_crlf.txt"))),
              "Привет, мир!\nЁлка, ёж, №5\nCQ CQ");
    EXPECT_EQ(Dump(LoadTextFile(Fixture("plain/empty.txt"))), "");
}

TEST_F(TextFile, SavedFileOpensAsTheSameText) {
    const RichText text = Markup("Ёлка [b|bold] ä 😀\n\n[i s28|last]");
    SaveTextFile(Path("saved.txt"), text);
    EXPECT_TRUE(ReadFileBytes(Path("saved.txt")).startsWith("{\\rtf1"));
    EXPECT_EQ(LoadTextFile(Path("saved.txt")), text);
    // Nothing but the file: the temporary file of the save is gone.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"saved.txt"});
}

// A save replaces the content, not the file: its mode stays and a link keeps pointing to it.
TEST_F(TextFile, SaveKeepsModeAndFollowsLinks) {
    WriteFile(Path("private.txt"), "old");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(Path("private.txt"), mode));
    ASSERT_TRUE(QFile::link(Path("private.txt"), Path("link.txt")));

    // Saves through the link and reads through the real name below. A save that renamed a new file
    // over the path it was given would turn the link into a plain file and leave private.txt with
    // "old".
    SaveTextFile(Path("link.txt"), Markup("new"));
    EXPECT_TRUE(QFileInfo(Path("link.txt")).isSymLink());
    EXPECT_EQ(Dump(LoadTextFile(Path("private.txt"))), "new");
    const QFileDevice::Permissions ownerGroupOther(0x7077); // the "user" flags depend on who runs
    EXPECT_EQ(QFile::permissions(Path("private.txt")) & ownerGroupOther, mode & ownerGroupOther);
}

TEST_F(TextFile, SaveReplacesAnExistingFile) {
    // Much longer than the new text, so that a save which wrote over the start without cutting the
    // rest would be noticed by the size check.
    WriteFile(Path("old.txt"), QByteArray(100000, 'x'));
    SaveTextFile(Path("old.txt"), Markup("short"));
    EXPECT_EQ(Dump(LoadTextFile(Path("old.txt"))), "short");
    EXPECT_LT(ReadFileBytes(Path("old.txt")).size(), 1000);
}

TEST_F(TextFile, OpenErrorsNameTheFullPathAndTheReason) {
    const QString missing = Path("missing.txt");
    EXPECT_EQ(ErrorOf([&] { LoadTextFile(missing); }),
              "Cannot open file \"" + missing.toStdString() + "\". No such file or directory");

    // A relative name is reported with its full path.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const std::string relative = ErrorOf([] { LoadTextFile("nothing here.txt"); });
    // The current folder belongs to the whole process, so it is put back before the check, and
    // later tests do not depend on this one's result.
    QDir::setCurrent(current);
    EXPECT_EQ(relative, "Cannot open file \"" + Path("nothing here.txt").toStdString() +
                            "\". No such file or directory");

    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.txt"));
    EXPECT_EQ(ErrorOf([&] { LoadTextFile(Path("folder.txt")); }),
              "Cannot open file \"" + Path("folder.txt").toStdString() + "\". Is a directory");
}

TEST_F(TextFile, UnreadableFileCannotBeOpened) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their mode";
    WriteFile(Path("secret.txt"), "text");
    // With write permission alone the file exists and its folder can be searched, so opening it
    // for reading is the step that fails.
    ASSERT_TRUE(QFile::setPermissions(Path("secret.txt"), QFileDevice::WriteOwner));
    EXPECT_EQ(ErrorOf([&] { LoadTextFile(Path("secret.txt")); }),
              "Cannot open file \"" + Path("secret.txt").toStdString() + "\". Permission denied");
}

TEST_F(TextFile, DataThatIsNotTextFailsToLoad) {
    EXPECT_EQ(ErrorOf([] { LoadTextFile(Fixture("plain/binary.bin")); }), "Failed to Load Stream");
}

TEST_F(TextFile, FailedOpenLeavesTheEditorAsItWas) {
    QTextDocument document;
    ToDocument(Markup("keep [b|me]"), document);
    const int steps = document.availableUndoSteps();
    // The two paths fail at different stages: the missing file when it is opened, the binary one
    // when its bytes turn out not to be text.
    for (const QString& path : {Path("missing.txt"), Fixture("plain/binary.bin")}) {
        EXPECT_NE(ErrorOf([&] { ToDocument(LoadTextFile(path), document); }), "");
        EXPECT_EQ(Dump(FromDocument(document)), "keep [b|me]");
        EXPECT_EQ(document.availableUndoSteps(), steps);
    }
}

TEST_F(TextFile, CreateErrorsNameTheFullPathAndTheReason) {
    WriteFile(Path("plain file"), "x");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.txt"));
    // Three ways a file cannot be created: its folder does not exist, a plain file stands where a
    // folder is needed, and the name itself belongs to a folder. The reasons differ, so the loop
    // checks the common prefix and that something follows it.
    for (const QString& path :
         {QString("/nonexistent/dir/x.txt"), Path("plain file/x.txt"), Path("folder.txt")}) {
        const std::string message = ErrorOf([&] { SaveTextFile(path, Markup("text")); });
        const std::string prefix = "Cannot create file \"" + path.toStdString() + "\". ";
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        EXPECT_GT(message.size(), prefix.size()) << "no reason given";
    }
    EXPECT_EQ(ReadFileBytes(Path("plain file")), "x");
    EXPECT_TRUE(QFileInfo(Path("folder.txt")).isDir());
}

// A folder that refuses new files holds no temporary file: a file the user may write is
// written in place; a new file, or one the user may not write, is refused.
TEST_F(TextFile, SaveIntoAFolderThatRefusesNewFiles) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the folder's mode";
    ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
    const QString locked = Path("locked");
    WriteFile(locked + "/old.txt", QByteArray(100000, 'x'));
    WriteFile(locked + "/readonly.txt", "kept");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(locked + "/old.txt", mode));
    ASSERT_TRUE(QFile::setPermissions(locked + "/readonly.txt", QFileDevice::ReadOwner));
    // Read and search without write: files inside can still be listed and opened, but none can be
    // created, renamed or removed.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Gives write permission back in its destructor, so it happens on an early return from an
    // ASSERT or an exception too. Being a local of the test it runs before dir_ is destroyed,
    // which needs the folder writable to empty it.
    struct Unlock {
        QString folder;
        ~Unlock() {
            QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
        }
    } unlock{locked};

    SaveTextFile(locked + "/old.txt", Markup("new [b|text]"));
    EXPECT_EQ(Dump(LoadTextFile(locked + "/old.txt")), "new [b|text]");
    EXPECT_LT(ReadFileBytes(locked + "/old.txt").size(), 1000); // cut to the new text
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(locked + "/old.txt") & ownerGroupOther, mode & ownerGroupOther);

    // Same message for two causes: readonly.txt exists but may not be written, and new.txt would
    // have to be created in the locked folder.
    for (const char* name : {"readonly.txt", "new.txt"}) {
        const QString path = locked + "/" + name;
        EXPECT_EQ(ErrorOf([&] { SaveTextFile(path, Markup("a")); }),
                  "Cannot create file \"" + path.toStdString() + "\". Permission denied");
    }
    EXPECT_EQ(ReadFileBytes(locked + "/readonly.txt"), "kept");
    // Neither a temporary file nor an empty new.txt may remain after the refusals.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files), (QStringList{"old.txt", "readonly.txt"}));
}

// A file size limit makes the write fail halfway, even for root: the old file must stay
// as it was, byte for byte, and no temporary file may be left behind.
TEST_F(TextFile, FailedSaveLeavesTheOldFileAsItWas) {
    const QByteArray old = "{\\rtf1 the old text\\par}";
    WriteFile(Path("kept.txt"), old);
    RichText big;
    // Even at one byte a letter, 200000 letters pass the limit of 64 * 1024 = 65536 bytes set
    // below, so the save is sure to hit it.
    big.paragraphs[0].Append(std::u32string(200000, U'ж'), CharFormat{});

    std::string message;
    {
        // The inner block limits the life of this object to the save, which is why message is
        // declared outside. The ASSERT matters because without a working limit the save would
        // succeed and the test would prove nothing.
        kelvo::test::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        message = ErrorOf([&] { SaveTextFile(Path("kept.txt"), big); });
    }

    EXPECT_EQ(message, "Failed to Save Stream");
    EXPECT_EQ(ReadFileBytes(Path("kept.txt")), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"kept.txt"});
}

} // namespace
} // namespace kelvo::rtf
