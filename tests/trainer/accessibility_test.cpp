// What the windows tell screen readers, read through Qt's accessibility interfaces,
// offscreen. Offscreen no event reaches a bridge: what reaches the real accessibility bus
// is the e2e_accessibility test's.
#include "code/key_speech.h"
#include "gui/main_window_accessibility.h"
#include "gui/practice/band_conditions_box.h"
#include "gui/practice/chart_table.h"
#include "gui/practice/practice_chart.h"
#include "gui/practice/serial_key_box.h"
#include "gui/practice/snr_spin_box.h"
#include "gui/practice/sound_key_box.h"
#include "gui/practice/UCallsigns.h"
#include "gui/practice/UPractice.h"
#include "gui/practice/USending.h"
#include "gui/quon.h"

#include "audio/recording_sink.h"
#include "audio/sound_input.h"
#include "ui/announcer.h"
#include "ui/message_box.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace kelvo;

namespace {

// A serial port that is not there.
struct NoPort : ModemLines {
    // Fails each time with the path in the message, so choosing a serial port drives the sending
    // window down its failure path without any hardware.
    void Open(const std::string& path) override {
        throw SerialKeyError("There is no serial port " + path + ".");
    }
    bool Wait() override { return false; }
    ModemLineSet Read() override { return 0; }
    void Wake() override {}
    TimePoint Now() const override { return {}; }
};

// Qt caches the interface and owns it, so it must not be deleted. Qt gives null for a null object
// or one without an interface, and the helpers below use the result unchecked: pass them only live
// widgets.
QAccessibleInterface* Iface(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString NameOf(QObject* object) {
    return Iface(object)->text(QAccessible::Name);
}

QString DescriptionOf(QObject* object) {
    return Iface(object)->text(QAccessible::Description);
}

// Null when the control has no value interface, so the tests check the pointer before they read
// through it.
QAccessibleValueInterface* ValueOf(QObject* object) {
    return Iface(object)->valueInterface();
}

// Presses a control the way a screen reader would, by the name of an action. QVERIFY returns from
// this helper only: on a failure the calling test is marked failed but runs on to its next line.
void DoAction(QObject* object, const QString& action) {
    QAccessibleActionInterface* actions = Iface(object)->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(action), qPrintable(action));
    actions->doAction(action);
}

// Shown objects that take the focus or have an action, yet have no name.
void CollectUnnamed(QAccessibleInterface* iface, QStringList& unnamed) {
    const QAccessible::State state = iface->state();
    // An invisible object ends the walk for its whole branch. Pages that are not current are
    // therefore not looked at, and a test has to bring each one up first.
    if (state.invisible)
        return;
    // Not every interface has actions; a null one counts as doing nothing, and then only the focus
    // makes a name necessary.
    QAccessibleActionInterface* actions = iface->actionInterface();
    const bool acts = actions && !actions->actionNames().isEmpty();
    // Trimmed, so a name made of spaces counts as no name. The object name and role go into the
    // list to make a failure message traceable to a control.
    if ((state.focusable || acts) && iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << QStringLiteral("%1 (role %2)")
                       .arg(iface->object() ? iface->object()->objectName() : QString())
                       .arg(iface->role());
    // Depth first through the children; an interface may give null for a child, which is passed
    // over.
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            CollectUnnamed(child, unnamed);
}

} // namespace

// Each test starts with makeWindow(), which builds a new main window on a sink of its own, and
// cleanup() takes both down. The tests share only the process-wide state: the message box hook and
// whether accessibility is active.
class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    // Declared before the window, which is given a reference to it: members are destroyed in
    // reverse order, so the sink outlives its user. cleanup() keeps the same order by hand.
    std::unique_ptr<audio::RecordingSink> sink;
    std::unique_ptr<TFKelvo> w;
    // What the main window's announcer has said since makeWindow() or the last clear(). The tests
    // clear it between steps so that a comparison covers one step only.
    QStringList announced;

    // Must come first in a test, as w is null until then. The list is emptied before the announcer
    // is connected, so nothing said in the previous test is counted in this one.
    void makeWindow() {
        sink = std::make_unique<audio::RecordingSink>();
        w = std::make_unique<TFKelvo>(*sink);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        announced.clear();
        connect(&ui::Announcer::of(w.get()), &ui::Announcer::announced, this,
                [this](const QString& text) { announced << text; });
    }

    // Gives null when the window is missing or is not exposed in time. QVERIFY returns without a
    // value and so cannot stand in a function that returns one; the callers verify the pointer
    // instead.
    TFPractice* openPractice() {
        w->MPCopy->trigger();
        TFPractice* p = w->practiceWindow();
        return p && QTest::qWaitForWindowExposed(p) ? p : nullptr;
    }

    // Holds every entry of the code book against SpeechFor() for the layout given, so a window
    // that shows one layout and speaks another fails at the first key. Name and description must
    // change with the layout, while the caption is compared with the same text for both.
    void checkKeys(Layout layout) {
        for (const CodeBookEntry& e : CodeBook::Entries()) {
            const KeySpeech speech = SpeechFor(e.key, layout);
            QPushButton* key = w->SignButton(e.key);
            QCOMPARE(NameOf(key), QString::fromStdString(speech.name));
            QCOMPARE(DescriptionOf(key), QString::fromStdString(speech.description));
            // The caption stays as it is on screen.
            QCOMPARE(key->text().toStdString(), std::string(e.caption));
        }
    }

private slots:
    // Stands for the whole run of the class: a message raised during a test goes to a hook that
    // ignores it. cleanupTestCase() takes the hook off again.
    void initTestCase() {
        ui::SetMessageBoxHook([](const ui::MessageBoxInfo&) {});
    }
    // Qt Test runs this after each test and each data row, failed ones too. The active flag
    // belongs to the process: left on, it would make the next window start as if a screen reader
    // were running, and the test that expects signs not to be spoken at first would fail.
    void cleanup() {
        w.reset();
        sink.reset();
        QAccessible::setActive(false);
    }
    void cleanupTestCase() { ui::SetMessageBoxHook(nullptr); }

    void keysTellTheirSignsInTheLayoutShown() {
        makeWindow();
        // A new window starts in the Latin layout, which the click below relies on to reach the
        // Russian one.
        checkKeys(Layout::Lat);
        QCOMPARE(NameOf(w->LRL), QStringLiteral("Latin layout"));
        QTest::mouseClick(w->BRL, Qt::LeftButton);
        // The label shows a short form, while its accessible name, checked below, says the layout
        // in full.
        QCOMPARE(w->LRL->text(), QStringLiteral("Rus"));
        checkKeys(Layout::Rus);
        QCOMPARE(NameOf(w->LRL), QStringLiteral("Russian layout"));
        QVERIFY(DescriptionOf(w->BRL).contains(QStringLiteral("Russian layout")));
        // Back again, to show that the names are renewed at each change and not just at the first
        // one.
        QTest::mouseClick(w->BRL, Qt::LeftButton);
        checkKeys(Layout::Lat);
    }

    // A transmission sets the layout it needs; the keys follow it too.
    void keysFollowALayoutSetByATransmission() {
        makeWindow();
        // Cyrillic letters cannot be sent from the Latin layout, so starting this text has to
        // switch it without a click on the layout button.
        w->REdit->setPlainText(QStringLiteral("фы"));
        QTest::mouseClick(w->BStart, Qt::LeftButton);
        // Retried while events are processed, because the switch need not have happened by the
        // time the click returns. Only after it may the keys be compared.
        QTRY_COMPARE(w->LRL->text(), QStringLiteral("Rus"));
        checkKeys(Layout::Rus);
    }

    // "from" is the bar's position before the step. An empty "action" does nothing, "set" writes
    // "wanted" as the value, and other texts name an accessible action. "position" and "figure"
    // are what the bar must then stand at and read as. They run against each other: position 30
    // reads as 100, position 100 as 40.
    void tempoBarReadsTheFigureShown_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("wanted");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("figure");
        QTest::newRow("start-up") << 50 << "" << 0.0 << 50 << 80;
        // Increase is faster: the next figure up, at its position nearest the bar's.
        QTest::newRow("increase") << 50 << "Increase" << 0.0 << 40 << 90;
        // From 40, which reads as 90, the next figure is 100, and 30 is the position where the bar
        // arrives at it.
        QTest::newRow("increase to the fastest") << 40 << "Increase" << 0.0 << 30 << 100;
        // At the top figure there is nothing further up, so the bar stays where it is instead of
        // wrapping round.
        QTest::newRow("increase at the fastest") << 30 << "Increase" << 0.0 << 30 << 100;
        // 50 still reads as 80 and 51 is the first position that reads as 70, so one step down in
        // figures moves the bar by a single position.
        QTest::newRow("decrease") << 50 << "Decrease" << 0.0 << 51 << 70;
        // The figures are not evenly spaced: 70 covers the positions from 51 to 60, and the one
        // below it is 65, from 61 on.
        QTest::newRow("decrease from 70") << 60 << "Decrease" << 0.0 << 61 << 65;
        // The other end: 40 is the lowest figure, so position 100 is kept.
        QTest::newRow("decrease at the slowest") << 100 << "Decrease" << 0.0 << 100 << 40;
        // Coming from 50, the nearest position that reads as 65 is 61, the same one that a step
        // down from 60 reaches.
        QTest::newRow("set a figure") << 50 << "set" << 65.0 << 61 << 65;
        // Halfway between two figures, the one that is a change.
        QTest::newRow("set halfway up") << 50 << "set" << 85.0 << 40 << 90;
        // 85 lies between 80 and 90. The bar reads 90 here, so 80 is the change, and 41 is the
        // position next to 40 that gives it. In the row above the bar reads 80, and the same 85
        // leads to 90.
        QTest::newRow("set halfway down") << 40 << "set" << 85.0 << 41 << 80;
        // A value past the range is held to its end: 500 becomes 100, at position 30.
        QTest::newRow("set beyond") << 50 << "set" << 500.0 << 30 << 100;
    }
    // Runs once per row, each with a new window, so the position left by one row cannot affect the
    // next.
    void tempoBarReadsTheFigureShown() {
        QFETCH(int, from);
        QFETCH(QString, action);
        QFETCH(double, wanted);
        QFETCH(int, position);
        QFETCH(int, figure);
        makeWindow();
        w->SBTempo->setValue(from);
        QAccessibleValueInterface* value = ValueOf(w->SBTempo);
        QVERIFY(value);
        // The range is told in figures as well, 40 to 100. Giving the bar's own positions here
        // would contradict the value read beside it.
        QCOMPARE(value->minimumValue().toDouble(), 40.0);
        QCOMPARE(value->maximumValue().toDouble(), 100.0);
        if (action == QLatin1String("set"))
            value->setCurrentValue(wanted);
        else if (!action.isEmpty())
            DoAction(w->SBTempo, action);
        // The position is checked as well as the figure, since several positions read alike and
        // only the nearest one is right.
        QCOMPARE(w->SBTempo->value(), position);
        // Setting the value through the accessible interface must reach the keyer too, just as
        // dragging the bar would; a bar that only moved on screen would fail here.
        QCOMPARE(w->keyer().state().DotTime, position);
        QCOMPARE(value->currentValue().toInt(), figure);
        QCOMPARE(w->LTempo->text().trimmed().toInt(), figure); // what the window shows
        // The same figure as text, for readers that ask for the value as a string and not through
        // the value interface.
        QCOMPARE(Iface(w->SBTempo)->text(QAccessible::Value), QString::number(figure));
    }

    void toneBarReadsItsHertz() {
        makeWindow();
        QAccessibleValueInterface* value = ValueOf(w->SBTone);
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 800);
        // One step goes from 800 straight to 1200, while a value set directly, as below, may lie
        // between the steps: 1000 is taken as it is.
        DoAction(w->SBTone, QStringLiteral("Increase"));
        QCOMPARE(w->SBTone->value(), 1200);
        QCOMPARE(value->currentValue().toInt(), 1200);
        value->setCurrentValue(1000);
        QCOMPARE(w->SBTone->value(), 1000);
        QCOMPARE(w->keyer().state().ToneFreq, 1000);
        // The lower end outside sound card mode. It falls to 200 below, so the range has to be
        // asked for anew and not remembered.
        QCOMPARE(value->minimumValue().toInt(), 500);
        // For the sound card, the figure of the tone file that sounds.
        w->keyer().state().SoundCardMode = 1;
        // The bar stood at 1000, so this is a real change. In sound card mode position 800 reads
        // as 400: the value told is no longer the bar's position.
        w->SBTone->setValue(800);
        QCOMPARE(value->currentValue().toInt(), 400);
        QCOMPARE(value->minimumValue().toInt(), 200);
        // 800 is the lowest position that reads as 400, so asking for 200 moves the bar down by
        // just one, to 799.
        value->setCurrentValue(200);
        QCOMPARE(w->SBTone->value(), 799); // the nearest position in the 200 band
    }

    // Walks the setting through its states in order: following the screen reader, switched off by
    // the user, switched on by the user. Each part starts from what the one before it left, so the
    // steps cannot be reordered.
    void speakSignsIsOnWhileAScreenReaderRunsAndSwitchable() {
        makeWindow();
        MainWindowAccessibility& a = w->accessibility();
        QVERIFY(a.MHSpeakSigns->isCheckable());
        QVERIFY(w->MHelp->actions().contains(a.MHSpeakSigns));
        // Without a screen reader signs are not spoken; once one runs, they are.
        QVERIFY(!a.MHSpeakSigns->isChecked());
        // Not spoken, yet the label's name still takes the last sign: a user can look it up even
        // with speaking off.
        a.signSounded(Key::BA, Layout::Lat);
        QVERIFY(announced.isEmpty());
        QCOMPARE(NameOf(w->LMGr), QStringLiteral("Last sign A: dot dash"));
        // Stands in for a screen reader starting; the menu item must follow at once, without being
        // triggered.
        QAccessible::setActive(true);
        QVERIFY(a.MHSpeakSigns->isChecked());
        // The same key gives another sign in the other layout, so the layout has to be passed
        // along with the key.
        a.signSounded(Key::BA, Layout::Rus);
        QCOMPARE(announced, QStringList{QStringLiteral("ф: dot dot dash dot")});
        QCOMPARE(NameOf(w->LMGr), QStringLiteral("Last sign ф: dot dot dash dot"));

        // The user's choice is said, and holds whether a screen reader comes or goes.
        announced.clear();
        // Turns the item off, since it was checked above. The notice is announced all the same: it
        // tells of the setting and is not a sign.
        a.MHSpeakSigns->trigger();
        QCOMPARE(announced, QStringList{QStringLiteral("Signs will not be spoken")});
        // A screen reader that stops and starts again. Had the user not chosen, the second call
        // would check the item as it did above.
        QAccessible::setActive(false);
        QAccessible::setActive(true);
        QVERIFY(!a.MHSpeakSigns->isChecked());
        announced.clear();
        a.signSounded(Key::BA, Layout::Lat);
        QVERIFY(announced.isEmpty());

        // Now the opposite choice: on, and it must stay on when the screen reader goes.
        a.MHSpeakSigns->trigger();
        QAccessible::setActive(false);
        QVERIFY(a.MHSpeakSigns->isChecked());
        // Drops the notice that the trigger has just announced, so the list below holds only what
        // follows.
        announced.clear();
        // A key without a sign in the layout adds no entry, not even an empty one, which is why
        // three calls leave two texts.
        a.signSounded(Key::Bpp, Layout::Lat); // sounds nothing in this layout
        a.signSounded(Key::B1, Layout::Rus);
        a.announce(QStringLiteral("stopped"));
        QCOMPARE(announced, QStringList({QStringLiteral("exclamation mark: dash dash dot dot "
                                                        "dash dash"),
                                         QStringLiteral("stopped")}));
    }

    // What a screen reader is told of an announcement: a notification shows, named with
    // the text.
    void anAnnouncementIsANotificationThatShows() {
        makeWindow();
        ui::Announcer& announcer = ui::Announcer::of(w.get());
        // Asked for by a widget inside the window, the announcer is the window's own. A second one
        // would be heard by none of the listeners connected to the first.
        QCOMPARE(&ui::Announcer::of(w->REdit), &announcer); // one for the window
        QVERIFY(!announcer.isVisible());
        announcer.announce(QStringLiteral("stopped"));
        QVERIFY(announcer.isVisible());
        QAccessibleInterface* iface = Iface(&announcer);
        QCOMPARE(iface->role(), QAccessible::Notification);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("stopped"));
        // It must not take the focus: an announcement that did would pull the user out of the
        // control they are working in.
        QVERIFY(!iface->state().focusable);
        // Visible to accessibility, though its size is empty. Hiding it instead would set the
        // invisible state and fail the check above.
        QVERIFY(announcer.size().isEmpty()); // nothing to see or click
    }

    void everyShownControlHasAName() {
        makeWindow();
        QStringList unnamed;
        // One walk over the tree from the main window; the message lists all the nameless
        // controls, not just the first.
        CollectUnnamed(Iface(w.get()), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QVERIFY(Iface(w->CQ)->state().invisible); // hidden, so not exposed

        TFPractice* p = openPractice();
        QVERIFY(p);
        // Only the current page is visible and the walk skips what is not, so every page is
        // brought up in turn. The list was empty before the loop, so what it holds afterwards
        // comes from the practice window.
        for (int page = 0; page < p->Pages->count(); ++page) {
            p->Pages->setCurrentIndex(page);
            CollectUnnamed(Iface(p), unnamed);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QCOMPARE(NameOf(w->REdit), QStringLiteral("Text to send"));
        QCOMPARE(NameOf(w->SBTempo), QStringLiteral("Tempo"));
        QCOMPARE(NameOf(w->SBTone), QStringLiteral("Tone"));
        // The label's buddy ties the visible caption to its control, for screen readers and for
        // the Alt key alike.
        QCOMPARE(w->LTemp->buddy(), w->SBTempo);
        QCOMPARE(w->LSBlaster->buddy(), w->RBSBlaster);
    }

    void sendingPracticeNamesTheSerialKeysControls() {
        makeWindow();
        w->MPSend->trigger();
        TFSending* s = w->sendingWindow();
        QVERIFY(s && QTest::qWaitForWindowExposed(s));
        // No real port is opened by a test: this one cannot be.
        s->setSerialLines([] { return std::make_unique<NoPort>(); });
        // The factory above has to be in place before this choice, which is what brings the serial
        // controls up. Were the text not found, the index would be -1 and the next check would
        // fail.
        s->CBKey->setCurrentIndex(s->CBKey->findText(QStringLiteral("Serial port")));
        QVERIFY(s->SerialBox->isVisible());
        QStringList unnamed;
        CollectUnnamed(Iface(s), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // A combo box speaks its value as its name; its label is its accessible name.
        QCOMPARE(s->SerialBox->CBPort->accessibleName(), QStringLiteral("Serial port"));
        QCOMPARE(NameOf(s->SerialBox->BRefresh), QStringLiteral("Refresh the ports"));
        QCOMPARE(s->SerialBox->CBSerialKey->accessibleName(),
                 QStringLiteral("Key on the serial port"));
        QCOMPARE(s->SerialBox->CBKeyLine->accessibleName(),
                 QStringLiteral("Line of the straight key or dot paddle"));
        QCOMPARE(s->SerialBox->CBDashLine->accessibleName(),
                 QStringLiteral("Line of the dash paddle"));
        QCOMPARE(NameOf(s->SerialBox->LWiring), QStringLiteral("Wiring"));
    }

    // The key heard through the sound input: its box's controls are named, and "Say the
    // level" speaks the level with what is heard and what the input says.
    void sendingPracticeNamesTheSoundKeysControlsAndSaysTheLevel() {
        makeWindow();
        w->MPSend->trigger();
        TFSending* s = w->sendingWindow();
        QVERIFY(s && QTest::qWaitForWindowExposed(s));
        // No real input is opened by a test: this one cannot be.
        s->setSoundCapture([](const std::string&) -> std::unique_ptr<audio::SoundCapture> {
            // The message is what the user gets to read and hear: the state label shows it word
            // for word, and "Say the level" ends with it.
            throw std::runtime_error("The sound input could not be opened: none here.");
        });
        // Chosen only after the capture has been replaced, so that no real input is tried.
        s->CBKey->setCurrentIndex(
            s->CBKey->findText(QStringLiteral("Sound input (microphone or line in)")));
        SoundKeyBox* box = s->SoundBox;
        QVERIFY(box->isVisible());
        QStringList unnamed;
        CollectUnnamed(Iface(s), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QCOMPARE(box->CBSoundInput->accessibleName(), QStringLiteral("Sound input"));
        QCOMPARE(NameOf(box->BSoundRefresh), QStringLiteral("Refresh the sound inputs"));
        QCOMPARE(NameOf(box->PBLevel), QStringLiteral("Input level"));
        QCOMPARE(NameOf(box->BSayLevel), QStringLiteral("Say the level"));
        QCOMPARE(NameOf(box->LSoundState), QStringLiteral("Sound input state"));
        QCOMPARE(box->LSoundState->text(),
                 QStringLiteral("The sound input could not be opened: none here."));
        // -23.4 is said as -23, a whole number. The sentence goes on with the tone and then with
        // the state of the input, which a failed opening does not silence.
        box->showLevel(-23.4);
        QTest::mouseClick(box->BSayLevel, Qt::LeftButton);
        QCOMPARE(ui::Announcer::of(s).lastText(),
                 QStringLiteral("Input level: -23 dB. Tone: listening for your key's tone. "
                                "The sound input could not be opened: none here."));
        // Under -60 dB the figure is replaced by "below -60 dB", so -90 is not read out as a
        // number.
        box->showLevel(-90);
        QVERIFY(box->levelInWords().startsWith(QStringLiteral("Input level: below -60 dB.")));
    }

    void callsignDrillNamesEveryControlInASensibleTabOrder() {
        makeWindow();
        w->MPCallsigns->trigger();
        TFCallsigns* c = w->callsignWindow();
        QVERIFY(c && QTest::qWaitForWindowExposed(c));
        QCOMPARE(Iface(c)->role(), QAccessible::Window);
        QStringList unnamed;
        // All pages share one list, so a single check after the loop covers the window.
        for (int page = 0; page < c->Pages->count(); ++page) {
            c->Pages->setCurrentIndex(page);
            CollectUnnamed(Iface(c), unnamed);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QCOMPARE(NameOf(c->ECall), QStringLiteral("Your call"));
        QCOMPARE(NameOf(c->SESpeed), QStringLiteral("Starting speed"));
        QCOMPARE(NameOf(c->BandBox->SESnr), QStringLiteral("S/N"));
        QCOMPARE(c->CBBand->accessibleName(), QStringLiteral("Band"));

        // The loop leaves the last page showing; the tab order below begins on the first.
        c->Pages->setCurrentIndex(0);
        // Without an active window there is no focus widget to compare or to send the Tab to, so
        // the wait comes before the focus is set.
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c));
        c->SESpeed->setFocus();
        // Repeat and End wait for an attempt.
        QWidget* const order[] = {c->SESpeed,     c->SEStep,  c->SECalls,    c->SEPitch,
                                  c->CBVaryPitch, c->CBCalls, c->CBPortable, c->CBBand,
                                  c->BStart,      c->ECall,   c->TCalls,     c->TTop};
        // Compares first and then presses Tab, so each press leads to the next entry. The focus
        // may sit in a child of the listed widget, hence isAncestorOf(); with no focus at all both
        // tests are false and the entry is reported by name.
        for (QWidget* expected : order) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused == expected || expected->isAncestorOf(focused),
                     qPrintable(expected->objectName()));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
    }

    void fileAndHelpHaveAltKeys() {
        makeWindow();
        // The ampersand makes the letter after it the Alt key of the menu: Alt+F and Alt+H.
        QCOMPARE(w->Mfile->title(), QStringLiteral("&File"));
        QCOMPARE(w->MHelp->title(), QStringLiteral("&Help"));
        // Spoken without the mark of the key.
        QCOMPARE(Iface(w->menuBar())->child(0)->text(QAccessible::Name), QStringLiteral("File"));
    }

    void practiceWindowIsAWindowWithASensibleTabOrder() {
        makeWindow();
        TFPractice* p = openPractice();
        QVERIFY(p);
        QCOMPARE(Iface(p)->role(), QAccessible::Window);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p));
        // A fixed start: the order is followed from here, wherever the focus was when the window
        // opened.
        p->CBSet->setFocus();
        // Stop and Check wait for a run; the rest, in order, by Tab presses.
        QWidget* const order[] = {p->CBSet,  p->SELesson, p->SEGroups, p->CBSpacing,
                                  p->CBBand, p->CBLadder, p->CBWeak,   p->BStart,
                                  p->ECopy,  p->RResult,  p->TMissed};
        // A disabled control is skipped by Tab. One that became enabled before a run, or a new one
        // put in between, would take the focus in place of the expected widget and fail here.
        for (QWidget* expected : order) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused == expected || expected->isAncestorOf(focused),
                     qPrintable(expected->objectName()));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // The band's details, top down; the depth waits for fading, the variation for
        // keying that varies.
        p->Pages->setCurrentIndex(2);
        // The page has to be current before this, since a control on a hidden page does not get
        // the focus.
        p->BandBox->SESnr->setFocus();
        QWidget* const details[] = {p->BandBox->SESnr,   p->BandBox->CBQsb,    p->BandBox->SEQrm,
                                    p->BandBox->CBQrn,   p->BandBox->SEFilter, p->BandBox->CBKeying,
                                    p->BandBox->SEChirp, p->BandBox->CBClicks};
        for (QWidget* expected : details) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused == expected || expected->isAncestorOf(focused),
                     qPrintable(expected->objectName()));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
    }

    void bandControlsAreNamedAsLabelled() {
        makeWindow();
        TFPractice* p = openPractice();
        QVERIFY(p);
        // Each control with the words of its label. A new band control belongs in this table, or
        // its name goes unchecked.
        const struct {
            QWidget* control;
            const char* name;
        } kNames[] = {{p->CBBand, "Band"},
                      {p->CBLadder, "S/N ladder"},
                      {p->BandBox->SESnr, "S/N"},
                      {p->BandBox->CBQsb, "QSB"},
                      {p->BandBox->SEQsbDepth, "QSB depth"},
                      {p->BandBox->SEQrm, "QRM"},
                      {p->BandBox->CBQrn, "QRN"},
                      {p->BandBox->SEFilter, "Receive filter"},
                      {p->BandBox->CBKeying, "Keying"},
                      {p->BandBox->SEVariation, "Variation"},
                      {p->BandBox->SEChirp, "Chirp"},
                      {p->BandBox->CBClicks, "Key clicks"}};
        // On Linux a combo box is spoken by its current text, its label by relation; the
        // name it is given is for the other bridges.
        for (const auto& c : kNames) {
            QCOMPARE(c.control->accessibleName(), QString::fromLatin1(c.name));
            // Combo boxes are left out here because their interface may give the current text as
            // the name; for them the name given to the widget is the only one compared.
            if (!qobject_cast<QComboBox*>(c.control))
                QCOMPARE(NameOf(c.control), QString::fromLatin1(c.name));
        }
        // The name stays the abbreviation on the label, and the description says it in a plain
        // word.
        QCOMPARE(DescriptionOf(p->BandBox->CBQsb), QStringLiteral("Fading"));
        // The S/N reads as it shows, its sign and bandwidth said.
        p->BandBox->SESnr->setValue(-4);
        QCOMPARE(Iface(p->BandBox->SESnr)->text(QAccessible::Value),
                 QStringLiteral("-4 dB in 2500 Hz"));
        auto* snrTable = p->findChild<QTableWidget*>(QStringLiteral("SnrChartTable"));
        QVERIFY(snrTable);
        // Filling the chart fills its table in the same call, so the cells can be read at once.
        // The runs are in order, the latest last.
        p->ChartSnr->setRuns({6, 4, -2});
        QCOMPARE(snrTable->item(2, 1)->text(), QStringLiteral("-2 dB"));
        // With 6, 4 and -2 the last run is also the lowest. This summary names the lowest S/N,
        // where the accuracy chart names the best value.
        QCOMPARE(DescriptionOf(snrTable),
                 QStringLiteral("S/N over 3 ladder runs: last -2 dB, lowest -2 dB"));
        QCOMPARE(NameOf(p->ChartSnr), p->ChartSnr->title());
    }

    // The fourth choice of characters reads by its text; the groups' spin box reads its
    // value in words, and the copy says what to type.
    void qsoTextsReadAsChosen() {
        makeWindow();
        TFPractice* p = openPractice();
        QVERIFY(p);
        // Taken once and read again after the choice changes: the interface asks the widget each
        // time and does not keep the old text.
        QAccessibleInterface* set = Iface(p->CBSet);
        p->CBSet->setCurrentIndex(TFPractice::kQsoItem);
        QCOMPARE(set->text(QAccessible::Value), QStringLiteral("QSO texts"));
        // The number is the same for both kinds of text and only the words after it change: 30
        // words here, 30 of 5 characters once groups are chosen.
        p->SEGroups->setValue(30);
        QCOMPARE(NameOf(p->SEGroups), QStringLiteral("Groups"));
        QCOMPARE(Iface(p->SEGroups)->text(QAccessible::Value), QStringLiteral("30 words"));
        QCOMPARE(NameOf(p->ECopy), QStringLiteral("Your copy"));
        QVERIFY2(DescriptionOf(p->ECopy).startsWith(QStringLiteral("Type the words as you hear")),
                 qPrintable(DescriptionOf(p->ECopy)));
        // Neither the lesson nor the weak characters apply to QSO texts, and a screen reader has
        // to be told that the controls are unavailable.
        QVERIFY(Iface(p->SELesson)->state().disabled && Iface(p->CBWeak)->state().disabled);
        // Back to groups, to show that value and description follow the choice both ways.
        p->CBSet->setCurrentIndex(1);
        QCOMPARE(Iface(p->SEGroups)->text(QAccessible::Value),
                 QStringLiteral("30 of 5 characters"));
        QVERIFY(DescriptionOf(p->ECopy).startsWith(QStringLiteral("Type the groups as you hear")));
    }

    void chartsReadAsSummaryAndTable() {
        makeWindow();
        TFPractice* p = openPractice();
        QVERIFY(p);
        // Found by object name, so renaming the table in the window breaks this lookup and the
        // check below says so.
        auto* runs = p->findChild<QTableWidget*>(QStringLiteral("AccuracyChartTable"));
        auto* characters = p->findChild<QTableWidget*>(QStringLiteral("CharacterChartTable"));
        QVERIFY(runs && characters);
        // 96.2 is the best of the three and is said as 96%, without decimals.
        p->ChartRuns->setRuns({50, 96.2, 90});
        QCOMPARE(runs->rowCount(), 3);
        // Runs are numbered from 1 for the reader, so row 2 holds run 3.
        QCOMPARE(runs->item(2, 0)->text(), QStringLiteral("3"));
        QCOMPARE(runs->item(2, 1)->text(), QStringLiteral("90%"));
        const QString summary = QStringLiteral("Accuracy over 3 runs: last 90%, best 96%");
        QCOMPARE(DescriptionOf(runs), summary);
        // Chart and table carry the same summary, so it is heard whichever of the two the user
        // lands on.
        QCOMPARE(DescriptionOf(p->ChartRuns), summary);
        QCOMPARE(Iface(p->ChartRuns)->role(), QAccessible::Chart);
        QCOMPARE(NameOf(p->ChartRuns), p->ChartRuns->title());
        QCOMPARE(NameOf(runs), p->ChartRuns->title());

        // One character with a figure and one without: no value means not heard yet, which must
        // not read as 0%.
        p->ChartCharacters->setCharacters({{U',', 40.0}, {U'K', std::nullopt}});
        QCOMPARE(characters->rowCount(), 2);
        QCOMPARE(characters->item(0, 0)->text(), QStringLiteral(","));
        // A lone punctuation mark may be passed over in speech, so the cell shows the mark but
        // gives its name to accessibility.
        QCOMPARE(characters->item(0, 0)->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("comma"));
        QCOMPARE(characters->item(1, 1)->text(), QStringLiteral("not heard yet"));
        // Characters not heard yet are only counted, while those with a figure are named one by
        // one.
        QCOMPARE(DescriptionOf(characters),
                 QStringLiteral("Accuracy per character: comma 40%; 1 not heard yet"));
        // Without Tab focus the table could not be reached by keyboard, and its cells would stay
        // unread.
        QVERIFY(characters->focusPolicy() & Qt::TabFocus);
    }
};

// Makes the main function with the application object and runs the private slots as tests. The
// class is declared in a source file, so its generated moc code has to be included below.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
