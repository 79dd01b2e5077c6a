// The setup window driven as a user would: the whole deployment into a scratch home,
// its failures, Stop, and the window's layout.
#include "UInst.h"

#include "desktop_file_check.h"
#include "file_fixture.h"
#include "install_paths.h"
#include "ui/error_report.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// Boxes compare and print in the namespace where the test's lookup finds them.
namespace kelvo::ui {
// Runs the setup window's handlers against a scratch home and compares what they leave on disk,
// which progress steps they pass, which boxes they show and whether they ask to quit. The fixture
// builds home, payload and window in Prepare and replaces the outside effects with hooks that
// record into steps_, boxes_ and quits_. The tests then break one thing, such as a payload file or
// a folder's permissions, click Start and check where the run stopped and what it kept.
static bool operator==(const MessageBoxInfo& a, const MessageBoxInfo& b) {
    return a.icon == b.icon && a.title == b.title && a.text == b.text;
}
[[maybe_unused]] static void PrintTo(const MessageBoxInfo& box, std::ostream* out) {
    *out << "box(" << static_cast<int>(box.icon) << ", \"" << box.title.toStdString() << "\", \""
         << box.text.toStdString() << "\")";
}
} // namespace kelvo::ui

namespace kelvo {
namespace {

using ui::MessageBoxInfo;
using ui::MessageIcon;

// In name order, because tests compare it directly with the sorted result of Names. The eighth
// character is the one that differs, and Prepare fills each file with it: 12345674.ke_ holds 70000
// times "4" after its heading.
const QStringList kPayloadNames = {"12345670.ke_", "12345671.ke_", "12345672.ke_", "12345674.ke_",
                                   "12345678.ke_"};
// The scroll bar's positions in a full run. A failed run records a leading part of this list,
// which tells the step it stopped at.
const std::vector<int> kAllSteps = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
const QString kSuccess = "The installation has passed successfully!";

using test::ReadFileBytes;

void WriteFile(const QString& path, const QByteArray& data) {
    ASSERT_TRUE(test::WriteFileBytes(path, data)) << path.toStdString();
}

// Every file and folder under root with its content, to see that nothing changed.
QMap<QString, QByteArray> Snapshot(const QString& root) {
    // The map is ordered by path, so two snapshots compare equal whatever order the folder was
    // read in.
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get a marker as content, so an added or removed empty folder shows too, and a
        // folder replaced by an empty file does not pass for the same thing.
        tree[path] = QFileInfo(path).isDir() ? QByteArray("<folder>") : ReadFileBytes(path);
    }
    return tree;
}

QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class SetupWindowTest : public ::testing::Test {
protected:
    // Widgets need a QApplication, and a process may have just one. It keeps references to argc
    // and argv, so these are static and live as long as it does.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "setup_window_tests";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }

    void SetUp() override { Prepare(); }
    void TearDown() override { Release(); }

    // A fresh scratch home, payload and window; table tests call it for every row.
    void Prepare() {
        // Clears the previous row's window and folder first. On the first call there is nothing to
        // clear, and Release copes with that.
        Release();
        root_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(root_->isValid());
        // Blanks in the paths keep the shortcuts' quoting honest.
        home_ = root_->filePath("my home");
        setupFolder_ = root_->filePath("setup files");
        ASSERT_TRUE(QDir().mkpath(home_ + "/Desktop"));
        ASSERT_TRUE(QDir().mkpath(setupFolder_));
        // The environment is set before the window is made. The XDG variables are set as well as
        // HOME because values inherited from the real session would take precedence over it and
        // lead the install out of the scratch home.
        qputenv("HOME", QFile::encodeName(home_));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_ + "/.local/share"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_ + "/.config"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home_ + "/.cache"));

        // Each payload different, and the trainer without its run bit, as an archive may
        // hand it over.
        for (const QString& name : kPayloadNames)
            WriteFile(setupFolder_ + "/" + name,
                      "payload " + name.toLatin1() + QByteArray(70000, name.at(7).toLatin1()));
        ::chmod(QFile::encodeName(setupFolder_ + "/12345670.ke_"), 0644);

        window_ = std::make_unique<TFInst>();
        window_->SetupFolder = setupFolder_;
        // Takes the place of ending the program, so a test can go on after a successful install
        // and count the requests.
        window_->QuitHook = [this] { ++quits_; };
        // valueChanged fires when the value differs from the last one, so steps_ holds changes and
        // not every assignment.
        QObject::connect(window_->ScrollBar1, &QScrollBar::valueChanged,
                         [this](int value) { steps_.push_back(value); });
        // Drops the records of an earlier table row, since the fixture object is the same for all
        // rows of one test.
        steps_.clear();
        boxes_.clear();
        quits_ = 0;
        ui::SetMessageBoxHook([this](const MessageBoxInfo& box) { boxes_.push_back(box); });
    }

    void Release() {
        // The hook captures this, so it is removed before the window and the fixture go away.
        ui::SetMessageBoxHook(nullptr);
        window_.reset();
        if (!root_)
            return;
        // Folders a test made read-only must be writable again to be removed.
        QDirIterator it(root_->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        // A folder with mode 0555 can still be listed, so the walk gets into it. Write permission
        // is what removing its entries needs.
        while (it.hasNext())
            ::chmod(QFile::encodeName(it.next()), 0755);
        // Deletes the scratch folder, which is why the permissions are repaired above.
        root_.reset();
    }

    QString Trainer() const { return home_ + "/.local/lib/kelvo/kelvo"; }
    QString WaveFolder() const { return home_ + "/.local/share/kelvo"; }
    QString Desktop() const { return home_ + "/Desktop"; }
    QString MenuFolder() const { return home_ + "/.local/share/applications/Kelvo"; }
    QByteArray Payload(const QString& name) const { return ReadFileBytes(setupFolder_ + "/" + name); }

    // The title is worked out from the running program's own path, so the expected box does not
    // depend on what the test binary is called.
    MessageBoxInfo ErrorBox(const QString& text) const {
        return {MessageIcon::Error, ui::ApplicationTitle(QCoreApplication::applicationFilePath()),
                text};
    }

    // The entry starts the installed trainer, in its folder, with no arguments.
    void ExpectShortcutToTrainer(const QString& path) {
        SCOPED_TRACE(path.toStdString());
        // On failure this leaves the helper, not the calling test. It also keeps keys.at below
        // from throwing on the empty map of a missing file.
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(QFileInfo(path).permissions() & QFile::ExeOwner);
        const auto keys = test::ReadDesktopEntry(QFile::encodeName(path).toStdString());
        EXPECT_EQ(keys.at("Type"), "Application");
        EXPECT_EQ(keys.at("Name"), "Kelvo");
        // The scratch home has a blank in its name, so an Exec value written without quotes would
        // split into two arguments and fail here.
        EXPECT_EQ(test::ExecArguments(keys.at("Exec")),
                  std::vector<std::string>{QFile::encodeName(Trainer()).toStdString()});
        // Path is a plain string and not a command line, so just the string escapes are undone.
        EXPECT_EQ(test::UnescapeString(keys.at("Path")),
                  QFile::encodeName(home_ + "/.local/lib/kelvo/").toStdString());
        // Holds nothing when the validator is not installed, and the check is then passed over
        // rather than failed.
        if (const auto complaints =
                test::ValidateDesktopFile(QFile::encodeName(path).toStdString())) {
            EXPECT_EQ(*complaints, "");
        }
    }

    // Owns the scratch folder. Release destroys the window before it, so the window does not
    // outlive its files.
    std::unique_ptr<QTemporaryDir> root_;
    QString home_, setupFolder_;
    std::unique_ptr<TFInst> window_;
    // Scroll bar values in the order they came up since the last clear.
    std::vector<int> steps_;
    // Message boxes caught by the hook instead of being shown, which would block the test.
    std::vector<MessageBoxInfo> boxes_;
    // How often the window asked to quit: once after a complete install or Stop, not at all after
    // a failed one.
    int quits_ = 0;
};

TEST_F(SetupWindowTest, StartInstallsEverythingReportsSuccessAndEnds) {
    // Read before the click, because a successful run empties the setup folder.
    const QByteArray payload[] = {Payload("12345670.ke_"), Payload("12345671.ke_"),
                                  Payload("12345672.ke_"), Payload("12345674.ke_"),
                                  Payload("12345678.ke_")};
    window_->BOKClick(window_->BOK);

    EXPECT_EQ(steps_, kAllSteps);
    EXPECT_EQ(window_->ScrollBar1->value(), 100);
    EXPECT_EQ(ReadFileBytes(Trainer()), payload[0]);
    // Asks the program's own path function, so the place setup installs to and the place the
    // program looks in cannot drift apart.
    EXPECT_EQ(QString::fromStdString(TrainerExecutable()), Trainer());
    // Prepare gave the payload mode 0644, so the run bit must come from the install and not from
    // the copied file's mode.
    EXPECT_TRUE(QFileInfo(Trainer()).permissions() & QFile::ExeOwner);
    EXPECT_EQ(ReadFileBytes(WaveFolder() + "/ringin1.wav"), payload[1]);
    EXPECT_EQ(ReadFileBytes(WaveFolder() + "/ringin2.wav"), payload[2]);
    EXPECT_EQ(ReadFileBytes(WaveFolder() + "/ringin4.wav"), payload[3]);
    EXPECT_EQ(ReadFileBytes(WaveFolder() + "/ringin8.wav"), payload[4]);
    // The trainer opens its tones where they were put.
    EXPECT_EQ(QString::fromStdString(WaveFilePath("ringin8.wav")), WaveFolder() + "/ringin8.wav");
    // Nothing else: no temporary file stays behind.
    EXPECT_EQ(Names(home_ + "/.local/lib/kelvo"), QStringList{"kelvo"});
    EXPECT_EQ(Names(WaveFolder()),
              (QStringList{"ringin1.wav", "ringin2.wav", "ringin4.wav", "ringin8.wav"}));
    EXPECT_EQ(Names(Desktop()), QStringList{"Kelvo.desktop"});
    EXPECT_EQ(Names(MenuFolder()), QStringList{"Kelvo.desktop"});
    ExpectShortcutToTrainer(Desktop() + "/Kelvo.desktop");
    ExpectShortcutToTrainer(MenuFolder() + "/Kelvo.desktop");
    // The payload was all the folder held, so it is empty once the run has removed the five files.
    EXPECT_EQ(Names(setupFolder_), QStringList{});
    EXPECT_EQ(boxes_, (std::vector<MessageBoxInfo>{{MessageIcon::Information, "Info", kSuccess}}));
    EXPECT_EQ(quits_, 1);
}

TEST_F(SetupWindowTest, EarlierInstallIsReplacedNotNumbered) {
    ASSERT_TRUE(QDir().mkpath(MenuFolder()));
    ASSERT_TRUE(QDir().mkpath(WaveFolder()));
    ASSERT_TRUE(QDir().mkpath(home_ + "/.local/lib/kelvo"));
    WriteFile(Desktop() + "/Kelvo.desktop", "old");
    WriteFile(MenuFolder() + "/Kelvo.desktop", "old");
    WriteFile(Trainer(), "old trainer");
    WriteFile(WaveFolder() + "/ringin4.wav", "old tone");
    const QByteArray trainer = Payload("12345670.ke_"), tone = Payload("12345674.ke_");

    window_->BOKClick(window_->BOK);

    EXPECT_EQ(ReadFileBytes(Trainer()), trainer);
    EXPECT_EQ(ReadFileBytes(WaveFolder() + "/ringin4.wav"), tone);
    EXPECT_EQ(Names(Desktop()), QStringList{"Kelvo.desktop"});
    EXPECT_EQ(Names(MenuFolder()), QStringList{"Kelvo.desktop"});
    // The old shortcut held just "old", without a single key, so reading keys from it now proves
    // that it was rewritten.
    ExpectShortcutToTrainer(Desktop() + "/Kelvo.desktop");
    ExpectShortcutToTrainer(MenuFolder() + "/Kelvo.desktop");
    EXPECT_EQ(quits_, 1);
}

TEST_F(SetupWindowTest, WithoutDesktopLabelTheDesktopIsLeftAlone) {
    // Different from what setup would write, so that the test can tell a file left alone from one
    // written again.
    WriteFile(Desktop() + "/Kelvo.desktop", "mine");
    window_->CBRabStol->setChecked(false);

    window_->BOKClick(window_->BOK);

    // The progress is the same as in a full run: leaving out the desktop shortcut skips no step.
    EXPECT_EQ(steps_, kAllSteps);
    EXPECT_EQ(Names(Desktop()), QStringList{"Kelvo.desktop"});
    EXPECT_EQ(ReadFileBytes(Desktop() + "/Kelvo.desktop"), "mine");
    ExpectShortcutToTrainer(MenuFolder() + "/Kelvo.desktop");
    EXPECT_EQ(boxes_, (std::vector<MessageBoxInfo>{{MessageIcon::Information, "Info", kSuccess}}));
}

TEST_F(SetupWindowTest, NoDesktopFolderMeansNoDesktopShortcut) {
    ASSERT_TRUE(QDir(Desktop()).removeRecursively());

    window_->BOKClick(window_->BOK);

    // The absent folder must not be created either, and its absence counts as no error.
    EXPECT_FALSE(QFileInfo::exists(Desktop()));
    ExpectShortcutToTrainer(MenuFolder() + "/Kelvo.desktop");
    EXPECT_EQ(boxes_, (std::vector<MessageBoxInfo>{{MessageIcon::Information, "Info", kSuccess}}));
    EXPECT_EQ(quits_, 1);
}

TEST_F(SetupWindowTest, MissingPayloadStopsThereAndStartRedoesEverything) {
    // The steps place the failure: without the trainer's payload the run halts at 20 with nothing
    // installed, and without the third tone at 50 with the trainer and two tones in place. What
    // was copied before the failure stays.
    const struct {
        QString missing;
        std::vector<int> steps;
        QStringList installed; // under the scratch home's .local
    } cases[] = {
        {"12345670.ke_", {10, 20}, {}},
        {"12345674.ke_",
         {10, 20, 30, 40, 50},
         {"lib/kelvo/kelvo", "share/kelvo/ringin1.wav", "share/kelvo/ringin2.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing.toStdString());
        Prepare();
        const QString missing = setupFolder_ + "/" + c.missing;
        // Kept so the same bytes can be put back for the second Start.
        const QByteArray content = ReadFileBytes(missing);
        ASSERT_TRUE(QFile::remove(missing));

        window_->BOKClick(window_->BOK);

        EXPECT_EQ(steps_, c.steps);
        EXPECT_EQ(window_->ScrollBar1->value(), c.steps.back());
        EXPECT_EQ(boxes_,
                  (std::vector<MessageBoxInfo>{ErrorBox("Cannot open file \"" + missing +
                                                        "\". No such file or directory.")}));
        EXPECT_EQ(quits_, 0);
        QStringList installed;
        // Snapshot lists folders too, so they are filtered out. The keys come sorted, which gives
        // the order of the expected list: lib before share, ringin1 before ringin2.
        for (const QString& path : Snapshot(home_ + "/.local").keys())
            if (QFileInfo(path).isFile())
                installed << QDir(home_ + "/.local").relativeFilePath(path);
        EXPECT_EQ(installed, c.installed);
        EXPECT_EQ(Names(Desktop()), QStringList{});
        // Removal of the payload comes after a complete install, so a failed run leaves all but
        // the file the test took away.
        EXPECT_EQ(Names(setupFolder_).size(), kPayloadNames.size() - 1);

        // Put back, a second Start does the whole deployment from the first step.
        WriteFile(missing, content);
        // The bar still stands at 20 or 50 from the failed run. Going back to 10 is a change and
        // is recorded, so the second run must show the full list, without a stop at 0.
        steps_.clear();
        boxes_.clear();
        window_->BOKClick(window_->BOK);
        EXPECT_EQ(steps_, kAllSteps);
        // The heading is 8 characters of "payload " and 12 of the file's name, 20 in all. The last
        // tone is enough to show that the run got past the earlier failure.
        EXPECT_EQ(ReadFileBytes(WaveFolder() + "/ringin8.wav").left(20), "payload 12345678.ke_");
        EXPECT_EQ(boxes_,
                  (std::vector<MessageBoxInfo>{{MessageIcon::Information, "Info", kSuccess}}));
        // One in total over both runs, so the failed one did not quit.
        EXPECT_EQ(quits_, 1);
    }
}

TEST_F(SetupWindowTest, DestinationThatCannotBeCreatedKeepsTheOldFile) {
    const struct {
        const char* what;
        bool needsPermissions; // root writes through permission bits
        QString error;
    } cases[] = {
        {"a folder in the trainer's place", false, "Is a directory"},
        {"a read-only program folder", true, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Passes over this row alone. The folder row does not depend on permissions and still runs
        // as root.
        if (c.needsPermissions && ::geteuid() == 0)
            continue;
        Prepare();
        const QString programFolder = home_ + "/.local/lib/kelvo";
        ASSERT_TRUE(QDir().mkpath(programFolder));
        if (c.needsPermissions) {
            WriteFile(Trainer(), "old trainer");
            ::chmod(QFile::encodeName(programFolder), 0555);
        } else {
            // A folder stands where the trainer's file should go. The file inside makes it visible
            // in the snapshot if the folder were emptied or replaced.
            ASSERT_TRUE(QDir().mkpath(Trainer()));
            WriteFile(Trainer() + "/inside", "old trainer");
        }
        // Taken after the obstacle is in place, so the comparison below also shows a temporary
        // file left behind.
        const QMap<QString, QByteArray> before = Snapshot(programFolder);

        window_->BOKClick(window_->BOK);

        EXPECT_EQ(boxes_, (std::vector<MessageBoxInfo>{ErrorBox(
                              "Cannot create file \"" + Trainer() + "\". " + c.error + ".")}));
        // The same step at which a missing trainer payload stops: opening the source and creating
        // the target belong to one copy.
        EXPECT_EQ(window_->ScrollBar1->value(), 20);
        EXPECT_EQ(Snapshot(programFolder), before);
        EXPECT_EQ(Names(setupFolder_), kPayloadNames);
        EXPECT_EQ(quits_, 0);
    }
}

TEST_F(SetupWindowTest, MenuFolderThatCannotBeMadeIsAnIoError) {
    const struct {
        const char* what;
        bool needsPermissions;
        QString error;
    } cases[] = {
        {"a file named Kelvo", false, "I/O error 17."},
        {"a read-only applications folder", true, "File access denied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsPermissions && ::geteuid() == 0)
            continue;
        Prepare();
        const QString applications = home_ + "/.local/share/applications";
        // Makes the parent but not the Kelvo folder itself, which setup has to create and here
        // cannot.
        ASSERT_TRUE(QDir().mkpath(applications));
        if (c.needsPermissions)
            ::chmod(QFile::encodeName(applications), 0555);
        else
            WriteFile(MenuFolder(), "not a folder");

        window_->BOKClick(window_->BOK);

        EXPECT_EQ(boxes_, (std::vector<MessageBoxInfo>{ErrorBox(c.error)}));
        // The run ends at 80, after the copies and the desktop shortcut, and before the menu
        // shortcut and the removal of the payload.
        EXPECT_EQ(steps_, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
        ExpectShortcutToTrainer(Desktop() + "/Kelvo.desktop"); // made before, and kept
        EXPECT_EQ(Names(setupFolder_), kPayloadNames);
        EXPECT_EQ(quits_, 0);
    }
}

TEST_F(SetupWindowTest, ReadOnlySetupFolderKeepsThePayloadAndSucceeds) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    ::chmod(QFile::encodeName(setupFolder_), 0555);

    // Deleting a file needs write permission on its folder, so none of the payload can be removed,
    // and the run must still report success.
    window_->BOKClick(window_->BOK);

    EXPECT_EQ(Names(setupFolder_), kPayloadNames);
    EXPECT_EQ(boxes_, (std::vector<MessageBoxInfo>{{MessageIcon::Information, "Info", kSuccess}}));
    EXPECT_EQ(quits_, 1);
}

TEST_F(SetupWindowTest, StopEndsWithoutTouchingTheDisk) {
    // Covers the whole scratch root, the setup folder included, so a payload removed by Stop would
    // show as well.
    const QMap<QString, QByteArray> before = Snapshot(root_->path());
    window_->BStopClick(window_->BStop);
    EXPECT_EQ(quits_, 1);
    EXPECT_EQ(Snapshot(root_->path()), before);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SetupWindowTest, ShortcutThatCannotBeWrittenIsOnlyMentionedOnStderr) {
    testing::internal::CaptureStderr();
    // The folder "missing" does not exist, so the write fails. The name passed ends in .lnk while
    // the message names Kelvo.desktop: the extension is exchanged before the file is created.
    TFInst::CreateShortcut(Trainer(), root_->filePath("missing/Kelvo.lnk"), "");
    // Also ends the capture, so it comes before the checks and their messages reach the real
    // stderr.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(said, "setup: no shortcut: Cannot create file \"" +
                        QFile::encodeName(root_->filePath("missing/Kelvo.desktop")).toStdString() +
                        "\". No such file or directory\n");
}

TEST_F(SetupWindowTest, WindowIsLaidOutAsDesigned) {
    TFInst& w = *window_;
    EXPECT_EQ(w.windowTitle(), "Setup");
    EXPECT_EQ(w.windowType(), Qt::Tool);
    EXPECT_EQ(w.font().pixelSize(), 11);
    const struct {
        QWidget* control;
        QRect geometry;
        QString caption, hint;
        int pixelSize;
    } controls[] = {
        {w.BOK, {64, 148, 61, 25}, "Start", "Start for setup", 13},
        {w.CBRabStol, {92, 28, 97, 17}, "Desktop Label", "", 11},
        {w.ScrollBar1, {4, 104, 273, 17}, "", "", 11},
        {w.BStop, {152, 148, 61, 25}, "Stop", "Stop for setup", 13},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(c.control->geometry(), c.geometry);
        // The scroll bar is no button and gives null here, so its empty caption in the table is
        // not compared with anything.
        if (const auto* button = qobject_cast<QAbstractButton*>(c.control)) {
            EXPECT_EQ(button->text(), c.caption);
        }
        EXPECT_EQ(c.control->toolTip(), c.hint);
        EXPECT_EQ(c.control->font().pixelSize(), c.pixelSize);
    }
    EXPECT_TRUE(w.CBRabStol->isChecked());
    EXPECT_EQ(w.ScrollBar1->orientation(), Qt::Horizontal);
    EXPECT_EQ(w.ScrollBar1->minimum(), 0);
    EXPECT_EQ(w.ScrollBar1->maximum(), 100);
    EXPECT_EQ(w.ScrollBar1->value(), 0);
    // The order in which Tab moves: Start, the check box, the scroll bar, Stop.
    EXPECT_EQ(w.BOK->nextInFocusChain(), w.CBRabStol);
    EXPECT_EQ(w.CBRabStol->nextInFocusChain(), w.ScrollBar1);
    EXPECT_EQ(w.ScrollBar1->nextInFocusChain(), w.BStop);
    EXPECT_EQ(w.SetupFolder, setupFolder_);
}

TEST_F(SetupWindowTest, ClickingTheButtonsRunsTheirHandlers) {
    // Stop can go first because the quit hook just counts and the window stays usable. Start then
    // adds the second quit.
    window_->BStop->click();
    EXPECT_EQ(quits_, 1);
    window_->BOK->click();
    EXPECT_EQ(steps_, kAllSteps);
    EXPECT_EQ(quits_, 2);
}

TEST_F(SetupWindowTest, ClosingTheWindowEndsTheProgram) {
    // A tool window alone would not end the event loop when closed.
    window_->show();
    // A timer of 0 fires once exec below is running, so the close happens inside the event loop as
    // a user's would.
    QTimer::singleShot(0, window_.get(), &QWidget::close);
    // A limit for the failing case: if closing does not end the loop, it ends after 5 seconds with
    // 1 and the check fails instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace kelvo
