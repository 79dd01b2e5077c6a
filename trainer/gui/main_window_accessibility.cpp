// The main window as a screen reader meets it: names and descriptions of its controls, sign
// keys that follow the layout, bars that read the figures the window shows, spoken signs.
#include "gui/main_window_accessibility.h"

#include "code/key_speech.h"
#include "code/sound_controls.h"
#include "gui/quon.h"

#include "ui/accessibility.h"
#include "ui/announcer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>

#include <cmath>
#include <limits>

namespace kelvo {

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

void Name(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

// The position of the bar, from lo to hi, that scores lowest; positions that score
// infinity are never taken, and `from` stays when every one does.
template <class Score> int BestPosition(int lo, int hi, int from, Score score) {
    // Scores are compared with a strict "less than", and infinity is never less than infinity. A
    // bar with nowhere to go therefore keeps its position.
    int best = from;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int p = lo; p <= hi; ++p) {
        // Among equals, the position nearest the bar's own: the least change.
        const double s = score(p) + std::abs(p - from) * 1e-6;
        if (s < bestScore) {
            bestScore = s;
            best = p;
        }
    }
    return best;
}

// The tempo bar reads the tempo figure (80), not its position (the dot, 50), and
// "increase" makes the tempo faster, one figure at a time.
ui::AccessibleScale TempoScale(QScrollBar* bar) {
    auto figure = [bar] { return TempoFigure(bar->value()); };
    auto setFigureNear = [bar, figure](double wanted) {
        const int now = figure();
        // Say the figure is 80, the next one is 85 and 82.5 is wanted. Both are 2.5 away, but 80
        // gets 0.0005 added and loses. Without that, a request for half a step could leave the bar
        // where it was. The addition outweighs the 1e-6 a position that BestPosition adds for
        // distance.
        bar->setValue(BestPosition(kTempoMin, kTempoMax, bar->value(), [&](int p) {
            const int f = TempoFigure(p);
            // Halfway between two figures, the one that is a change.
            return std::abs(f - wanted) + (f == now ? 0.5e-3 : 0.0);
        }));
    };
    return {
        .value = [figure] { return double(figure()); },
        .setValue = setFigureNear,
        .minimum = [] { return double(TempoFigure(kTempoMax)); },
        .maximum = [] { return double(TempoFigure(kTempoMin)); },
        .step = 5,
        .stepBy =
            [bar, figure](int direction) {
                const int now = figure();
                // With the figure at 80 and direction 1, a position showing 81 scores 1, one
                // showing 82 scores 2, and those showing 80 or less score infinity, so 81 is
                // taken. With direction -1 the signs turn and 79 wins over 78. At the end of the
                // range every position scores infinity and the bar stays.
                bar->setValue(BestPosition(kTempoMin, kTempoMax, bar->value(), [&](int p) {
                    const int change = (TempoFigure(p) - now) * direction;
                    return change > 0 ? double(change) : std::numeric_limits<double>::infinity();
                }));
            },
    };
}

// The tone bar reads the tone in hertz that the window shows: its position for the
// speaker, the tone file's figure for the sound card.
ui::AccessibleScale ToneScale(QScrollBar* bar, const KeyerState& keyer) {
    auto soundCard = [&keyer] { return keyer.SoundCardMode != 0; };
    auto hertzAt = [soundCard](int p) {
        return soundCard() ? std::stoi(ToneFileFor(p).figure) : p;
    };
    return {
        .value = [bar, hertzAt] { return double(hertzAt(bar->value())); },
        .setValue =
            [bar, hertzAt](double wanted) {
                // For the speaker this rounds to the nearest position: 700.4 scores 0.4 at 700 and
                // 0.6 at 701. For the sound card, positions that share a figure score alike, and
                // the one nearest the bar is taken.
                bar->setValue(BestPosition(kToneMin, kToneMax, bar->value(),
                                           [&](int p) { return std::abs(hertzAt(p) - wanted); }));
            },
        .minimum = [hertzAt] { return double(hertzAt(kToneMin)); },
        .maximum = [hertzAt] { return double(hertzAt(kToneMax)); },
        .step = kToneStep,
        .stepBy =
            [bar](int direction) {
                // A step is left to the bar itself, which moves by its own single step and stops
                // at its ends.
                bar->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd
                                                 : QAbstractSlider::SliderSingleStepSub);
            },
    };
}

} // namespace

// The starting layout is read from the layout label; any text but "Rus" counts as Lat. The menu
// item must exist before the observer is installed, because accessibilityActiveChanged() sets its
// tick.
MainWindowAccessibility::MainWindowAccessibility(TFKelvo& window)
    : QObject(&window), w_(window), screenReader_(QAccessible::isActive()) {
    setObjectName(QStringLiteral("MainWindowAccessibility"));
    nameControls();
    giveBarsTheirFigures();
    showLayout(w_.LRL->text() == QLatin1String("Rus") ? Layout::Rus : Layout::Lat);

    w_.MHelp->addSeparator();
    MHSpeakSigns = w_.MHelp->addAction(QStringLiteral("Speak signs"));
    MHSpeakSigns->setObjectName(QStringLiteral("MHSpeakSigns"));
    MHSpeakSigns->setCheckable(true);
    MHSpeakSigns->setChecked(speakSigns());
    // triggered comes from the user's action, not from setChecked(). The tick set in
    // accessibilityActiveChanged() is therefore not mistaken for a choice.
    connect(MHSpeakSigns, &QAction::triggered, this, [this](bool on) {
        speakSignsChosen_ = on;
        announce(on ? QStringLiteral("Signs will be spoken")
                    : QStringLiteral("Signs will not be spoken"));
    });
    QAccessible::installActivationObserver(this);
}

MainWindowAccessibility::~MainWindowAccessibility() {
    // Qt keeps a plain pointer to the observer and would go on calling it after its end.
    QAccessible::removeActivationObserver(this);
}

void MainWindowAccessibility::nameControls() {
    Name(w_.REdit, QStringLiteral("Text to send"),
         QStringLiteral("Each key typed sounds its sign; Start sends the whole text"));
    Name(w_.BStart, QStringLiteral("Start: send the text"),
         QStringLiteral("Sounds the editor's text character by character"));
    const struct {
        QPushButton* button;
        const char* name;
        const char* characters;
    } kTraining[] = {{w_.BTrainingNum, "Num: training with digits", "digits"},
                     {w_.BTrainingLat, "Lat: training with Latin letters", "Latin letters"},
                     {w_.BTrainingRus, "Rus: training with Russian letters", "Russian letters"}};
    // The three buttons share one description; %1 takes the kind of characters from the table.
    for (const auto& t : kTraining)
        Name(t.button, QString::fromLatin1(t.name),
             QStringLiteral("Sounds 25 groups of five random %1, then writes them into the "
                            "editor to compare with what you wrote down")
                 .arg(QLatin1String(t.characters)));
    Name(w_.SBTempo, QStringLiteral("Tempo"), QStringLiteral("A higher tempo is faster"));
    Name(w_.SBTone, QStringLiteral("Tone"), QStringLiteral("The pitch of the signs in hertz"));
    Name(w_.RadioButton2, QStringLiteral("System speaker"),
         QStringLiteral("Sounds the signs as beeps of the chosen tone"));
    Name(w_.RBSBlaster, QStringLiteral("SoundBlaster sound card"),
         QStringLiteral("Sounds the signs from recorded tone files"));
    // The captions beside the controls name them too.
    w_.LTemp->setBuddy(w_.SBTempo);
    w_.LTon->setBuddy(w_.SBTone);
    w_.LSystem->setBuddy(w_.RadioButton2);
    w_.LSBlaster->setBuddy(w_.RBSBlaster);
    Name(w_.B__, QStringLiteral("Reset display"),
         QStringLiteral("Gives the editor its usual background and shows sign pictures again"));
    w_.LMGr->setAccessibleDescription(
        QStringLiteral("The last sign sounded from a key: a star for a dot, three for a dash"));
}

void MainWindowAccessibility::giveBarsTheirFigures() {
    ui::SetAccessibleScale(w_.SBTempo, TempoScale(w_.SBTempo));
    ui::SetAccessibleScale(w_.SBTone, ToneScale(w_.SBTone, w_.keyer().state()));
}

void MainWindowAccessibility::showLayout(Layout layout) {
    // Every entry of the code book needs a button in the window, as each one is renamed here. The
    // names are replaced, not added to, so this can run at each switch of the layout.
    for (const CodeBookEntry& entry : CodeBook::Entries()) {
        const KeySpeech speech = SpeechFor(entry.key, layout);
        Name(w_.SignButton(entry.key), FromUtf8(speech.name), FromUtf8(speech.description));
    }
    const QString now = FromUtf8(LayoutWord(layout));
    const QString other = FromUtf8(LayoutWord(layout == Layout::Lat ? Layout::Rus : Layout::Lat));
    w_.LRL->setAccessibleName(QStringLiteral("%1 layout").arg(now));
    Name(w_.BRL, QStringLiteral("Rus/Lat: switch the layout"),
         QStringLiteral("The keys are in the %1 layout; this switches them to %2").arg(now, other));
}

// A key without speech in this layout leaves the name of the sign before in place. The picture's
// name is set even while signs are not spoken, so a screen reader can still find it there.
void MainWindowAccessibility::signSounded(Key key, Layout layout) {
    const QString speech = FromUtf8(SoundedSignSpeech(key, layout));
    if (speech.isEmpty())
        return;
    w_.LMGr->setAccessibleName(QStringLiteral("Last sign %1").arg(speech));
    if (speakSigns())
        announce(speech);
}

void MainWindowAccessibility::announce(const QString& text) {
    ui::Announcer::of(&w_).announce(text);
}

bool MainWindowAccessibility::speakSigns() const {
    // Until the user has chosen, speakSignsChosen_ is empty and the answer follows the screen
    // reader. Once it holds a value, even false, that value wins for as long as this object lives.
    return speakSignsChosen_.value_or(screenReader_);
}

// The tick is set from speakSigns(), not from `active`: after a choice by the user, a screen
// reader starting or ending changes nothing to be seen.
void MainWindowAccessibility::accessibilityActiveChanged(bool active) {
    screenReader_ = active;
    MHSpeakSigns->setChecked(speakSigns());
}

} // namespace kelvo
