// Shortcuts as desktop entries: the name rules, the Exec quoting, and what is written.
#include "shell/desktop_entry.h"
#include "shell/shortcut_file.h"

#include "desktop_file_check.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

namespace kelvo::shell {
namespace {

namespace fs = std::filesystem;

using test::ReadFileText;

// Checks that saving a shortcut picks a free .desktop name, writes an entry whose values survive
// quoting and escaping, and reports failure by an exception. The name and escape tests call the
// string functions directly. The others use this fixture, which gives each test its own scratch
// folder: they save through SaveShortcut and read the file back with the desktop entry helpers.
// Table tests empty the folder before each row.
class ShortcutFileTest : public ::testing::Test {
protected:
    test::ScratchFolder scratch_{"shortcut_file"};
    // Initialised from scratch_, so it must stay declared after it.
    const fs::path dir_ = scratch_.path();
};

TEST(ShortcutNameTest, ExtensionIsReplacedByDesktop) {
    const struct {
        std::string requested, expected;
    } cases[] = {
        {"/d/Kelvo.lnk", "/d/Kelvo.desktop"},
        {"/d/Kelvo.desktop", "/d/Kelvo.desktop"},
        {"/d/Kelvo", "/d/Kelvo.desktop"},
        {"/d/Kelvo.txt", "/d/Kelvo.desktop"},
        {"/d/Kelvo.tar.gz", "/d/Kelvo.tar.desktop"},
        {"/my.folder/Kelvo", "/my.folder/Kelvo.desktop"}, // a dot in a folder is no extension
        {"Kelvo", "Kelvo.desktop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutFileName(c.requested), c.expected) << c.requested;
    // The number goes between stem and extension, without padding.
    EXPECT_EQ(NumberedShortcutName("/d/Kelvo.desktop", 1), "/d/Kelvo(1).desktop");
    EXPECT_EQ(NumberedShortcutName("/d/Kelvo.desktop", 12), "/d/Kelvo(12).desktop");
}

TEST_F(ShortcutFileTest, TakenNamesAreNumberedAroundAndKept) {
    // The lowest free number wins: with Kelvo.desktop and Kelvo(2).desktop taken, the gap at (1)
    // is filled.
    const struct {
        std::vector<std::string> taken;
        std::string requested, written;
    } cases[] = {
        {{}, "Kelvo.desktop", "Kelvo.desktop"},
        {{"Kelvo.desktop"}, "Kelvo.desktop", "Kelvo(1).desktop"},
        {{"Kelvo.desktop", "Kelvo(1).desktop"}, "Kelvo.desktop", "Kelvo(2).desktop"},
        {{"Kelvo.desktop", "Kelvo(2).desktop"}, "Kelvo.desktop", "Kelvo(1).desktop"},
        {{}, "Kelvo.lnk", "Kelvo.desktop"},
        {{"Kelvo.lnk"},
         "Kelvo.lnk",
         "Kelvo.desktop"}, // the requested file itself is not in the way
        {{}, "Kelvo", "Kelvo.desktop"},
        {{"Kelvo.desktop"}, "Kelvo", "Kelvo(1).desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested + " -> " + c.written);
        // Files left by the previous row would count as taken names here. This removes the folder
        // itself too, so it has to be made again.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        for (const std::string& name : c.taken)
            test::WriteFileText(dir_ / name, "taken");
        EXPECT_EQ(SaveShortcut("/opt/k/kelvo", (dir_ / c.requested).string(), {}),
                  (dir_ / c.written).string());
        // The displayed name carries no number, even when the file became Kelvo(1).desktop.
        EXPECT_EQ(test::ReadDesktopEntry(dir_ / c.written).at("Name"), "Kelvo");
        for (const std::string& name : c.taken)
            EXPECT_EQ(ReadFileText(dir_ / name), "taken") << name;
    }
}

TEST_F(ShortcutFileTest, EntryStartsTheTargetInItsFolder) {
    const std::string written = SaveShortcut("/opt/k/kelvo", (dir_ / "Kelvo.lnk").string(), {});
    // Comparing the whole text also fixes the order of the keys, the closing newline and the
    // trailing slash of Path.
    EXPECT_EQ(ReadFileText(written), "[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name=Kelvo\n"
                                     "Exec=/opt/k/kelvo\n"
                                     "Path=/opt/k/\n");
    struct stat info {};
    ASSERT_EQ(::stat(written.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    if (const auto complaints = test::ValidateDesktopFile(written)) {
        EXPECT_EQ(*complaints, "");
    }
}

// Paths and arguments with characters that the Exec key quotes or escapes come back
// exactly as they went in, and the file stays valid.
TEST_F(ShortcutFileTest, ExecQuotingRoundTrips) {
    // Exec goes through two layers: quoting puts a backslash before $, then string escaping
    // doubles that backslash, so $HOME is written \\$HOME. One backslash in a path thus becomes
    // four. A percent sign is doubled but needs no quotes.
    const struct {
        std::string target;
        std::vector<std::string> arguments;
        std::string exec; // as written
    } cases[] = {
        {"/opt/k/kelvo", {}, "/opt/k/kelvo"},
        {"/home/a b/kelvo", {}, R"("/home/a b/kelvo")"},
        {"/opt/k/kelvo", {"-x", ""}, R"(/opt/k/kelvo -x "")"},
        {"/opt/100%/kelvo", {"%f"}, "/opt/100%%/kelvo %%f"},
        {"/opt/$HOME/kelvo", {}, R"("/opt/\\$HOME/kelvo")"},
        {"/opt/back\\slash/kelvo", {}, R"("/opt/back\\\\slash/kelvo")"},
        {"/opt/\"q\" 'a' `b`/kelvo", {}, R"("/opt/\\"q\\" 'a' \\`b\\`/kelvo")"},
        {"/opt/a;b|c&d>e<f~g*h?i#j(k)/kelvo", {}, R"("/opt/a;b|c&d>e<f~g*h?i#j(k)/kelvo")"},
        {"/opt/tab\there/kelvo", {}, R"("/opt/tab\there/kelvo")"},
        {"/opt/k/kelvo", {"a b", "$x"}, R"(/opt/k/kelvo "a b" "\\$x")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const std::string written = SaveShortcut(c.target, (dir_ / "Kelvo").string(), c.arguments);
        const auto keys = test::ReadDesktopEntry(written);
        EXPECT_EQ(keys.at("Exec"), c.exec);
        // The target comes first and then the arguments, as the started program would see them; an
        // empty argument must survive as an element of its own.
        std::vector<std::string> expected{c.target};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(test::ExecArguments(keys.at("Exec")), expected);
        // Path is escaped but not quoted, so unescaping is enough. The + 1 keeps the slash:
        // /opt/k/kelvo gives /opt/k/.
        EXPECT_EQ(test::UnescapeString(keys.at("Path")),
                  c.target.substr(0, c.target.rfind('/') + 1));
        if (const auto complaints = test::ValidateDesktopFile(written)) {
            EXPECT_EQ(*complaints, "");
        }
    }
}

TEST(DesktopEntryTest, StringValuesEscapeWhatALineCannotHold) {
    EXPECT_EQ(EscapeString("a b"), "a b");
    // Only a leading space becomes \s, since readers ignore blanks after the equals sign; the
    // inner space above stays.
    EXPECT_EQ(EscapeString(" lead"), "\\slead");
    EXPECT_EQ(EscapeString("x\ny\tz\rw\\"), "x\\ny\\tz\\rw\\\\");
}

TEST_F(ShortcutFileTest, FailureIsAnErrorWithThePathAndNoFileIsLeft) {
    // The folder "missing" is never made, so creating the file fails whatever rights the test runs
    // with.
    const std::string link = (dir_ / "missing" / "Kelvo.lnk").string();
    try {
        SaveShortcut("/opt/k/kelvo", link, {});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message names the .desktop file that was to be written, not the requested .lnk.
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + (dir_ / "missing").string() +
                                             "/Kelvo.desktop\". No such file or directory");
    }
    // An empty folder shows that "missing" was not created on the way either.
    EXPECT_TRUE(fs::is_empty(dir_));
}

} // namespace
} // namespace kelvo::shell
