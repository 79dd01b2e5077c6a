// The sending practice window as a screen reader meets it: a window's role, named
// controls in a sensible tab order, and the result of a check spoken.
#include "sending_accessibility.h"

#include "practice_chart.h"
#include "sending_strip.h"
#include "USending.h"

#include "ui/accessibility.h"
#include "ui/announcer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

namespace kelvo {

namespace {

// An empty description is skipped, not written, so a call without one leaves a description already
// on the widget as it was.
void Name(QWidget* widget, const QString& name, const QString& description = QString()) {
    widget->setAccessibleName(name);
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
}

} // namespace

// Works on the window's member widgets and checks none for null, so they must all have been built
// before this runs. It only sets properties and the tab order, so a second call ends in the same
// state.
void ApplySendingAccessibility(TFSending& w) {
    ui::SetAccessibleRole(&w, QAccessible::Window);
    Name(w.Pages, QStringLiteral("Practice and progress"));
    Name(w.CBExercise, QStringLiteral("Exercise"));
    Name(w.CBSource, QStringLiteral("Characters"));
    Name(w.SELesson, QStringLiteral("Lesson"));
    Name(w.SEItems, QStringLiteral("Groups or words"));
    Name(w.CBLayout, QStringLiteral("Layout"));
    Name(w.CBKey, QStringLiteral("Key"));
    Name(w.SEWpm, QStringLiteral("Speed"));
    Name(w.CBReverse, QStringLiteral("Reverse paddles"));
    Name(w.LTarget, QStringLiteral("Text to send"));
    // The bindings are spelled out here as fixed text, so a change to the keys has to be made in
    // this description too.
    Name(w.KeyArea, QStringLiteral("Straight key"),
         QStringLiteral("Hold the left mouse button here or the Space bar to key; Left Ctrl or "
                        "[ is the dot paddle, Right Ctrl or ] the dash paddle; Return checks"));
    Name(w.EDecoded, QStringLiteral("Decoded"),
         QStringLiteral("What you keyed, as it is decoded; an unknown sign shows as a star "
                        "with its dots and dashes"));
    Name(w.BNew, QStringLiteral("New text"));
    Name(w.BCheck, QStringLiteral("Check"));
    Name(w.LState, QStringLiteral("State"));
    // The notation explained is the one MarkText() writes: N keyed where A was meant reads "N/A",
    // a missed A "[A]" and an extra N "+N".
    Name(w.RResult, QStringLiteral("Result"),
         QStringLiteral("Each character as it should be sent, with what you sent: a right "
                        "character as it is, a wrong one as sent/meant, a missed one in "
                        "brackets, an extra one after a plus"));
    Name(w.LScore, QStringLiteral("Score"));
    Name(w.LTiming, QStringLiteral("Timing"));
    Name(w.LAdvice, QStringLiteral("Advice"));
    Name(w.Strip, QStringLiteral("Keying picture"),
         QStringLiteral("Your marks above the ideal marks of the same text"));
    Name(w.LHistory, QStringLiteral("History"));
    Name(w.ChartAccuracy, QStringLiteral("Accuracy over the runs"));
    Name(w.ChartSpread, QStringLiteral("Timing spread over the runs"));

    // Settings, the key, then the buttons and what the check shows.
    QWidget* const order[] = {w.CBExercise, w.CBSource, w.SELesson, w.SEItems, w.CBLayout,
                              w.CBKey,      w.CBReverse, w.SEWpm,   w.EDecoded, w.BNew,
                              w.BCheck,     w.RResult};
    // Each call puts the second widget directly after the first, so the pairs are linked front to
    // back: the twelve entries make eleven links. Starting at 1 keeps order[i - 1] inside the
    // array.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Takes its words from the labels, not from a result object, so the labels must hold the new texts
// before this is called.
void SpeakSendingResult(TFSending& w) {
    QStringList parts;
    // A label that is empty or holds only blanks is left out, so it adds no stray space to the
    // sentence. The list order is the spoken order.
    for (QLabel* label : {w.LScore, w.LAdvice, w.LHistory})
        if (!label->text().trimmed().isEmpty())
            parts << label->text().trimmed();
    // Joined into one announcement, so the parts stay together and in order. With all three labels
    // blank an empty string is still passed on.
    ui::Announcer::of(&w).announce(parts.join(QLatin1Char(' ')));
}

} // namespace kelvo
