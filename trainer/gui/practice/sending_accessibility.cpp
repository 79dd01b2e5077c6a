// The sending practice window as a screen reader meets it: a window's role, named
// controls in a sensible tab order, and the result of a check spoken.
#include "gui/practice/sending_accessibility.h"

#include "gui/practice/practice_chart.h"
#include "gui/practice/practice_form.h"
#include "gui/practice/sending_strip.h"
#include "gui/practice/serial_key_box.h"
#include "gui/practice/sound_key_box.h"
#include "gui/practice/USending.h"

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

// Names the window's controls and chains their Tab order in one pass, reading the members
// directly, so the controls and both key boxes must exist by then. The controls inside the serial
// and sound boxes get their names in those boxes' constructors and here only take their place in
// the order. The second function belongs after a check: it reads whatever the labels hold at that
// moment, so they must be filled first.
void ApplySendingAccessibility(TFSending& w) {
    ui::SetAccessibleRole(&w, QAccessible::Window);
    NameControl(w.Pages, QStringLiteral("Practice and progress"));
    NameControl(w.CBExercise, QStringLiteral("Exercise"));
    NameControl(w.CBSource, QStringLiteral("Characters"));
    NameControl(w.SELesson, QStringLiteral("Lesson"));
    NameControl(w.SEItems, QStringLiteral("Groups or words"));
    NameControl(w.CBLayout, QStringLiteral("Layout"));
    NameControl(w.CBKey, QStringLiteral("Key"));
    NameControl(w.SEWpm, QStringLiteral("Speed"));
    NameControl(w.CBReverse, QStringLiteral("Reverse paddles"));
    NameControl(w.LTarget, QStringLiteral("Text to send"));
    // The keys are spelled out in fixed text, so a change to what keys or checks has to be made
    // here as well.
    NameControl(
        w.KeyArea, QStringLiteral("Straight key"),
        QStringLiteral("Hold the left mouse button here or the Space bar to key; Left Ctrl or "
                       "[ is the dot paddle, Right Ctrl or ] the dash paddle; Return checks"));
    NameControl(w.EDecoded, QStringLiteral("Decoded"),
                QStringLiteral("What you keyed, as it is decoded; an unknown sign shows as a star "
                               "with its dots and dashes"));
    NameControl(w.BNew, QStringLiteral("New text"));
    NameControl(w.BCheck, QStringLiteral("Check"));
    NameControl(w.LState, QStringLiteral("State"));
    // The signs described are those MarkHtml writes: with R keyed and K meant, a wrong character
    // reads R/K, a missed K reads [K] and an extra R reads +R. The colours say nothing to a
    // listener, so this text and MarkHtml have to change together.
    NameControl(w.RResult, QStringLiteral("Result"),
                QStringLiteral("Each character as it should be sent, with what you sent: a right "
                               "character as it is, a wrong one as sent/meant, a missed one in "
                               "brackets, an extra one after a plus"));
    NameControl(w.LScore, QStringLiteral("Score"));
    NameControl(w.LTiming, QStringLiteral("Timing"));
    NameControl(w.LAdvice, QStringLiteral("Advice"));
    // KeyingStrip paints its marks itself and holds no text, so this tells what the picture is,
    // not how the marks of a given run fell.
    NameControl(w.Strip, QStringLiteral("Keying picture"),
                QStringLiteral("Your marks above the ideal marks of the same text"));
    NameControl(w.LHistory, QStringLiteral("History"));
    NameControl(w.ChartAccuracy, QStringLiteral("Accuracy over the runs"));
    NameControl(w.ChartSpread, QStringLiteral("Timing spread over the runs"));

    // Settings, the key, then the buttons and what the check shows.
    ChainTabOrder({w.CBExercise, w.CBSource, w.SELesson, w.SEItems, w.CBLayout, w.CBKey,
                   w.CBReverse, w.SEWpm, w.SerialBox->CBPort, w.SerialBox->BRefresh,
                   w.SerialBox->CBSerialKey, w.SerialBox->CBKeyLine, w.SerialBox->CBDashLine,
                   w.SoundBox->CBSoundInput, w.SoundBox->BSoundRefresh, w.SoundBox->BSayLevel,
                   w.EDecoded, w.BNew, w.BCheck, w.RResult});
}

// Collects the texts in the order score, advice, history and sends them out as one announcement. A
// QLabel does not take the keyboard focus by default, so a listener moving by Tab would not come
// upon the new texts.
void SpeakSendingResult(TFSending& w) {
    QStringList parts;
    // A label that is empty or holds only blanks is left out, so the join puts no double space in
    // its place. With a score, no advice and a history line, the score is followed directly by the
    // history.
    for (QLabel* label : {w.LScore, w.LAdvice, w.LHistory})
        if (!label->text().trimmed().isEmpty())
            parts << label->text().trimmed();
    // If all three labels are blank, the text passed on is empty.
    ui::Announcer::of(&w).announce(parts.join(QLatin1Char(' ')));
}

} // namespace kelvo
