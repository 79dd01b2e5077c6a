// The default error report's texts: the full-stop rule and the program's title.
#include "ui/error_report.h"
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelvo::ui {
namespace {

// Checks WithFullStop and ApplicationTitle by their return values, and RunHandler by its result
// and the message box it raises. The box goes to a hook that fills a list, so no window opens.
// That hook outlives the call that sets it, so the test takes it away again.
TEST(ErrorReportTest, FullStopAfterALastCharacterThatComesAfterIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"No MCI device open", "No MCI device open."},
        {"Stream read error", "Stream read error."},
        {"I/O error 5", "I/O error 5."}, // digits come after "."
        {"Done.", "Done."},
        {"Done!", "Done!"},
        {"Cannot open file \"x\". (gone)", "Cannot open file \"x\". (gone)"},
        {"trailing blank ", "trailing blank "},
        {"Нет файла", "Нет файла."},
        {"", ""},
    };
    // By code, "!" (33), ")" (41) and the blank (32) come before "." (46) and get no stop; digits,
    // from 48, and letters do.
    for (const auto& c : cases)
        EXPECT_EQ(WithFullStop(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
}

TEST(ErrorReportTest, TitleIsTheExecutableNameUpToItsFirstDot) {
    EXPECT_EQ(ApplicationTitle("/home/u/.local/lib/kelvo/kelvo"), "kelvo");
    EXPECT_EQ(ApplicationTitle("C:/x/KELVO.EXE"), "Kelvo");
    EXPECT_EQ(ApplicationTitle("/tmp/payload/setup"), "setup");
    EXPECT_EQ(ApplicationTitle("/tmp/my.setup.bin"), "my");
}

TEST(ErrorReportTest, HandlerErrorsBecomeOneBox) {
    std::vector<MessageBoxInfo> boxes;
    SetMessageBoxHook([&](const MessageBoxInfo& b) { boxes.push_back(b); });
    EXPECT_TRUE(RunHandler(nullptr, [] {}));
    EXPECT_FALSE(RunHandler(nullptr, [] { throw std::runtime_error("No MCI device open"); }));
    // Comes before the ASSERT, which leaves the test on failure and would leave the hook holding a
    // dead list.
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes[0].text, "No MCI device open.");
}

} // namespace
} // namespace kelvo::ui
