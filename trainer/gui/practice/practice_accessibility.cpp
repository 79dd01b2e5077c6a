// The copy practice window as a screen reader meets it: a window's role, named controls in
// a sensible tab order, charts as tables, and the end of a run and its result spoken.
#include "gui/practice/practice_accessibility.h"

#include "gui/practice/practice_form.h"
#include "gui/practice/snr_spin_box.h"
#include "gui/practice/UPractice.h"
#include "practice/practice_speech.h"

#include "ui/accessibility.h"
#include "ui/announcer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextBrowser>

namespace kelvo {

namespace {

QString Sentences(std::initializer_list<QString> parts) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    return kept.join(QLatin1Char(' '));
}

} // namespace

void ApplyPracticeAccessibility(TFPractice& w) {
    // A window of its own, not the "filler" a plain widget is taken for.
    ui::SetAccessibleRole(&w, QAccessible::Window);
    NameControl(w.Pages, QStringLiteral("Practice and progress"));
    // The choices are named by their labels (buddies), as screen readers take them.
    NameControl(w.SELesson, QStringLiteral("Lesson"));
    NameControl(w.SEGroups, QStringLiteral("Groups"));
    // Described by the window, as groups or words for what is chosen.
    NameControl(w.ECopy, QStringLiteral("Your copy"));
    NameControl(w.RResult, QStringLiteral("Result"),
         QStringLiteral("Each group as sent, with what you copied: a right character as it "
                        "is, a wrong one as copied/sent, a missed one in brackets, an extra "
                        "one after a plus"));
    NameControl(w.TMissed, QStringLiteral("Missed most"));

    // The band's details are named by their box.
    NameControl(w.CBLadder, QStringLiteral("S/N ladder"),
                QStringLiteral("Each run 2 dB weaker after one copied at 90% or better, else "
                               "2 dB stronger"));

    // Settings, the run's buttons, then the copy and what its check shows.
    ChainTabOrder({w.CBSet, w.SELesson, w.SEGroups, w.CBSpacing, w.CBBand, w.CBLadder, w.CBWeak,
                   w.BStart, w.BStop, w.BCheck, w.ECopy, w.RResult, w.TMissed});

    // Said when a run ends, after the window has put its state line in place; not when
    // one starts, since speech would cover the signs to be copied.
    QObject::connect(&w.player(), &PracticePlayer::ended, &w,
                     [&w] { ui::Announcer::of(&w).announce(w.LState->text()); });
}

void SpeakPracticeResult(TFPractice& w) {
    if (w.result())
        w.RResult->setAccessibleDescription(QString::fromStdString(ResultInWords(*w.result())));
    // The score as speech says it best, where it differs from what shows (the S/N).
    const QString score =
        w.LScore->accessibleName().isEmpty() ? w.LScore->text() : w.LScore->accessibleName();
    ui::Announcer::of(&w).announce(Sentences({score, w.LHistory->text()}));
}

} // namespace kelvo
