// The main window under Qt Test, offscreen, with every sound recorded.
#include "gui/quon.h"
#include "gui/UAbout.h"
#include "gui/UHelp.h"

#include "install_paths.h"
#include "timeline_analysis.h"

#include "audio/recording_sink.h"
#include "ui/error_report.h"
#include "ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <sndfile.h>

using namespace kelvo;

namespace {

// What a sign sounded like, read back from the recording.
QString Heard(const audio::RecordingSink& sink) {
    return QString::fromStdString(test::Describe(test::SplitTimeline(sink.samples())));
}

// A sound file read back through libsndfile.
std::vector<audio::Sample> ReadSoundFile(const QString& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<audio::Sample> samples(std::size_t(info.frames));
    samples.resize(std::size_t(sf_read_short(f, samples.data(), info.frames)));
    sf_close(f);
    return samples;
}

void PutToneFiles(bool present) {
    QDir folder(QString::fromStdString(WaveFileFolder()));
    folder.removeRecursively();
    if (!present)
        return;
    QDir().mkpath(folder.path());
    for (const char* name : {"ringin1.wav", "ringin2.wav", "ringin4.wav", "ringin8.wav"})
        QVERIFY(QFile::copy(QStringLiteral(KELVO_TONE_DIR "/") + name, folder.filePath(name)));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<audio::RecordingSink> sink;
    std::unique_ptr<TFKelvo> w;
    QList<ui::MessageBoxInfo> boxes;

    KeyerState& state() { return w->keyer().state(); }
    QPushButton* button(Key key) { return w->SignButton(key); }

    // A key released in the editor, with a scan code as X11 reports it or, without
    // one, only the Qt key as offscreen platforms do.
    void releaseKey(int qtKey, quint32 xkbKeycode, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    bool autoRepeat = false) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, xkbKeycode, 0, 0, QString(), autoRepeat);
        QCoreApplication::sendEvent(w->REdit, &release);
    }

    // Input events as the window system hands them to the window.
    void postToWindow(QEvent* event) { QCoreApplication::postEvent(w->windowHandle(), event); }
    void postClick(QWidget* target) {
        const QPointF at = target->mapTo(w.get(), target->rect().center());
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            postToWindow(new QMouseEvent(
                type, at, w->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
    void postEscape() {
        for (auto type : {QEvent::KeyPress, QEvent::KeyRelease})
            postToWindow(new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
    }
    // Lets the sound play for `ms` on the held clock, the queue serviced as its timer
    // would, looking at the window after each 10 ms.
    void playFor(int ms, const std::function<void()>& look = {}) {
        for (int t = 0; t < ms; t += 10) {
            sink->advance(test::SamplesOf(10));
            w->soundQueue().service();
            if (look)
                look();
        }
    }
    // Text in the editor, the cursor after it, the clock held, and Start clicked.
    void startOn(const QString& text) {
        w->REdit->setPlainText(text);
        w->REdit->moveCursor(QTextCursor::End);
        w->REdit->setFocus();
        sink->holdClock(true);
        QTest::mouseClick(w->BStart, Qt::LeftButton);
    }
    // Plays everything queued, to the last effect.
    void playAll(const std::function<void()>& look = {}) {
        for (int guard = 0; w->soundQueue().busy() && guard < 100000; ++guard)
            playFor(10, look);
        QVERIFY(!w->soundQueue().busy());
    }
    // The recording from a sample on, as tones and silences.
    QString heardFrom(std::size_t first) {
        const auto& all = sink->samples();
        return QString::fromStdString(test::Describe(test::SplitTimeline(
            std::span(all).subspan(std::min(first, all.size())))));
    }
    // Picks a file as the dialog would, once it is opened.
    static TFKelvo::DialogRunner Choosing(std::function<std::optional<QString>(QFileDialog&)> pick) {
        return [pick](QFileDialog& dialog, const std::function<void(const QString&)>& chosen) {
            if (const auto name = pick(dialog))
                chosen(*name);
        };
    }

    // What clicking the keys one after another sounds like.
    QString heardAlone(std::initializer_list<Key> keys) {
        sink->clear();
        for (Key k : keys)
            QTest::mouseClick(button(k), Qt::LeftButton);
        return Heard(*sink);
    }

private slots:
    void init() {
        PutToneFiles(true);
        boxes.clear();
        ui::SetMessageBoxHook([this](const ui::MessageBoxInfo& box) { boxes.append(box); });
        sink = std::make_unique<audio::RecordingSink>();
        w = std::make_unique<TFKelvo>(*sink);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        sink->clear();
    }

    void cleanup() {
        w.reset();
        sink.reset();
        ui::SetMessageBoxHook(nullptr);
    }

    void startUpState() {
        QCOMPARE(w->windowTitle(), QStringLiteral("Kelvo"));
        QCOMPARE(w->LRL->text(), QStringLiteral("Lat"));
        QCOMPARE(w->LMGr->text(), QString());
        QCOMPARE(w->REdit->toPlainText(), QString());
        QCOMPARE(w->LTempo->text(), QStringLiteral("  80"));
        QCOMPARE(w->LTone->text(), QStringLiteral("800"));
        QCOMPARE(w->SBTempo->value(), 50);
        QCOMPARE(w->SBTone->value(), 800);
        QVERIFY(w->RadioButton2->isChecked());
        QVERIFY(!w->RBSBlaster->isChecked());
        QCOMPARE(state().DotTime, 50);
        QCOMPARE(state().DashTime, 150);
        QCOMPARE(state().WordGapTime, 450);
        QCOMPARE(state().ToneFreq, 800);
        QCOMPARE(state().SilentFreq, 32000);
        QCOMPARE(state().SoundCardMode, 0);
        QCOMPARE(state().ShowSigns, 1);
        QCOMPARE(w->focusWidget(), button(Key::BA));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!w->editorIsGrey());
        QVERIFY(sink->samples().empty()); // starting sounds nothing
        QVERIFY(boxes.isEmpty());
    }

    // Where each control stands is in everyControlInItsPlace; here the menu and resizing.
    void layoutOfTheKeyboard() {
        QCOMPARE(w->menuBar()->actions().size(), 3); // with "Practice", beyond the design
        // Alt+F and Alt+H, beyond the design.
        QCOMPARE(w->Mfile->title(), QStringLiteral("&File"));
        QCOMPARE(w->MHelp->title(), QStringLiteral("&Help"));
        QStringList items;
        for (QAction* a : w->Mfile->actions() + w->MHelp->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // "Decode sound ..." and "Speak signs" are beyond the design too.
        QCOMPARE(items, QStringList({"Open ...", "Save as ...", "Export sound ...",
                                     "Decode sound ...", "-", "Exit", "Help", "About", "-",
                                     "Speak signs"}));

        // Controls keep their places when the window is resized.
        w->resize(900, 500);
        QCOMPARE(button(Key::BA)->geometry(), QRect(36, 148, 41, 25));
        QCOMPARE(w->REdit->geometry(), QRect(4, 4, 237, 73));
    }

    // Every control of the window: place, size, caption, font height and tool tip. A
    // label's size is that of its text.
    void everyControlInItsPlace() {
        struct Control {
            QString name;
            QRect geometry; // labels: only the place
            QString caption;
            int fontPixels;
            QString toolTip;
        };
        QList<Control> controls;
        const struct {
            int top, left;
            const char* keys; // name and caption, "|" between keys
        } keyRows[] = {
            {84, 4, "B1 1 !|B2 2 \"|B3 3 №|B4 4 ;|B5 5|B6 6 :|B7 7 ?|B8 8|B9 9 (|B0 0 )|B_ -|B__ "},
            {116, 20,
             "BQ Q й|BW W ц|BE Е у|BR R к|BT T е|BY Y н|BU U г|BI I ш|BO O щ|BP P з|"
             "Bpp х|Bppp ъ"},
            {148, 36,
             "BA A ф|BS S ы|BD D в|BF F а|BG G п|BH H р|BJ J о|BK K л|BL L д|Bll ж|"
             "Blll ' э|Bllll \\"},
            {180, 52, "BZ Z я|BX X ч|BC С с|BV V м|BB B и|BN N т|BM M ь|Bmm , б|Bmmm . ю|Bmmmm /"},
        };
        for (const auto& row : keyRows) {
            const QStringList keys = QString::fromUtf8(row.keys).split('|');
            for (int i = 0; i < keys.size(); ++i) {
                const QString name = keys[i].section(' ', 0, 0);
                controls.append({name, QRect(row.left + 48 * i, row.top, 41, 25),
                                 keys[i].section(' ', 1), name == "Bllll" ? 11 : 17, ""});
            }
        }
        QCOMPARE(controls.size(), 46);
        controls += QList<Control>{
            {"REdit", {4, 4, 237, 73}, "", 11, ""},
            {"LMGr", {248, 12, 0, 0}, "", 19, ""},
            {"BStart", {244, 56, 33, 17}, "Start", 11, ""},
            {"BTrainingNum", {280, 56, 33, 17}, "Num", 11, "Training for Num"},
            {"BTrainingLat", {316, 56, 33, 17}, "Lat", 11, "Training for Lat"},
            {"BTrainingRus", {352, 56, 33, 17}, "Rus", 11, "Training for Rus"},
            {"SBTempo", {388, 56, 105, 17}, "", 11, ""},
            {"SBTone", {496, 56, 109, 17}, "", 11, ""},
            {"LTemp", {408, 40, 0, 0}, "Tempo", 11, ""},
            {"LTempo", {444, 40, 0, 0}, "  80", 11, ""},
            {"LTon", {524, 40, 0, 0}, "Tone", 11, ""},
            {"LTone", {556, 40, 0, 0}, "800", 11, ""},
            {"LSystem", {408, 12, 0, 0}, "System", 13, ""},
            {"RadioButton2", {456, 12, 17, 17}, "", 11, ""},
            {"LSBlaster", {492, 12, 0, 0}, "SoundBlaster:", 13, ""},
            {"RBSBlaster", {580, 12, 17, 17}, "", 11, ""},
            {"LRL", {8, 180, 0, 0}, "Lat", 19, ""},
            {"BRL", {532, 180, 57, 25}, "Rus/Lat", 11, ""},
            {"CQ", {5, 210, 61, 20}, "CQ", 11, ""},
        };
        for (const Control& c : controls) {
            auto* widget = w->findChild<QWidget*>(c.name);
            QVERIFY2(widget, qPrintable(c.name));
            QString caption;
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                caption = label->text();
                QCOMPARE(label->pos(), c.geometry.topLeft());
                QVERIFY2(label->size() == label->sizeHint(), qPrintable(c.name));
            } else {
                if (auto* b = qobject_cast<QAbstractButton*>(widget))
                    caption = b->text();
                else if (auto* edit = qobject_cast<QTextEdit*>(widget))
                    caption = edit->toPlainText();
                QVERIFY2(widget->geometry() == c.geometry, qPrintable(c.name));
            }
            QVERIFY2(caption == c.caption, qPrintable(c.name + ": " + caption));
            QVERIFY2(widget->font().pixelSize() == c.fontPixels, qPrintable(c.name));
            QVERIFY2(widget->toolTip() == c.toolTip, qPrintable(c.name));
            QCOMPARE(widget->isVisible(), c.name != QLatin1String("CQ"));
        }
        // No menu item has a keyboard shortcut.
        for (QAction* menu : w->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                QVERIFY2(item->shortcut().isEmpty(), qPrintable(item->text()));
    }

    // Tab and Shift+Tab pressed on whatever has the focus visit every control in the
    // designed order, the unselected radio button too, and wrap around.
    void tabOrderByTabPresses() {
        const QStringList order =
            QString("BA BQ BW BE BR BT BY BU BI BO BP Bpp Bppp BS BD BF BG BH "
                    "BJ BK BL Bll Blll BZ BX BC BV BB BN BM Bmm Bmmm Bmmmm "
                    "B1 B2 B3 B4 B5 B6 B7 B8 B9 B0 B_ B__ SBTempo SBTone "
                    "BStart BRL Bllll RBSBlaster RadioButton2 REdit "
                    "BTrainingNum BTrainingLat BTrainingRus")
                .split(' ');
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(QApplication::focusWidget(), button(Key::BA));
        auto press = [](Qt::KeyboardModifiers mods) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
            return QApplication::focusWidget()->objectName();
        };
        QStringList forward{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < order.size(); ++i)
            forward << press(Qt::NoModifier);
        QCOMPARE(forward, order + QStringList{"BA"});
        QStringList backward{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < order.size(); ++i)
            backward << press(Qt::ShiftModifier);
        QStringList reversed(order.rbegin(), order.rend());
        QCOMPARE(backward, QStringList{"BA"} + reversed);
        // Tab left the radio buttons as they were, and sounded nothing.
        QVERIFY(w->RadioButton2->isChecked());
        QVERIFY(!w->RBSBlaster->isChecked());
        QVERIFY(sink->samples().empty());
    }

    void tempoBar_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::newRow("30") << 30 << "  100";
        QTest::newRow("31") << 31 << "  90";
        QTest::newRow("40") << 40 << "  90";
        QTest::newRow("41") << 41 << "  80";
        QTest::newRow("50") << 50 << "  80";
        QTest::newRow("51") << 51 << "  70";
        QTest::newRow("60") << 60 << "  70";
        QTest::newRow("61") << 61 << "  65";
        QTest::newRow("65") << 65 << "  65";
        QTest::newRow("70") << 70 << "  65";
        QTest::newRow("71") << 71 << "  60";
        QTest::newRow("80") << 80 << "  60";
        QTest::newRow("81") << 81 << "  50";
        QTest::newRow("90") << 90 << "  50";
        QTest::newRow("91") << 91 << "  40";
        QTest::newRow("100") << 100 << "  40";
        QTest::newRow("held at 100") << 250 << "  40";
        QTest::newRow("held at 30") << 2 << "  100";
    }
    void tempoBar() {
        QFETCH(int, position);
        QFETCH(QString, caption);
        w->SBTempo->setValue(position);
        QCOMPARE(w->LTempo->text(), caption);
        QCOMPARE(state().DotTime, w->SBTempo->value());
        QCOMPARE(state().DashTime, 150);
        QCOMPARE(state().WordGapTime, 450);
    }

    void toneBarArrows_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("action");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("up from 800")
            << 800 << int(QAbstractSlider::SliderSingleStepAdd) << QList<int>{1200, 1600, 1600};
        QTest::newRow("down from 800")
            << 800 << int(QAbstractSlider::SliderSingleStepSub) << QList<int>{500, 500};
        QTest::newRow("up from 500")
            << 500 << int(QAbstractSlider::SliderSingleStepAdd) << QList<int>{900, 1300, 1600};
        QTest::newRow("page up from 500")
            << 500 << int(QAbstractSlider::SliderPageStepAdd) << QList<int>{900, 1300, 1600};
    }
    void toneBarArrows() {
        QFETCH(int, from);
        QFETCH(int, action);
        QFETCH(QList<int>, positions);
        w->SBTone->setValue(from);
        for (int expected : positions) {
            w->SBTone->triggerAction(QAbstractSlider::SliderAction(action));
            QCOMPARE(w->SBTone->value(), expected);
            QCOMPARE(state().ToneFreq, expected);
            QCOMPARE(w->LTone->text(), QString::number(expected));
        }
    }

    void speakerToneFollowsTheBar() {
        w->SBTone->setValue(1137);
        QCOMPARE(w->LTone->text(), QStringLiteral("1137"));
        QCOMPARE(state().ToneFreq, 1137);
        QTest::mouseClick(button(Key::BT), Qt::LeftButton);
        QVERIFY(qAbs(test::LongestToneFrequency(sink->samples()) - 1137) < 1);
    }

    void soundCardPicksToneFiles_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("figure");
        QTest::newRow("799") << 799 << "ringin2.wav"
                             << "200";
        QTest::newRow("800") << 800 << "ringin4.wav"
                             << "400";
        QTest::newRow("1199") << 1199 << "ringin4.wav"
                              << "400";
        QTest::newRow("1599") << 1599 << "ringin8.wav"
                              << "800";
        QTest::newRow("1600") << 1600 << "ringin1.wav"
                              << "1600";
        QTest::newRow("500") << 500 << "ringin2.wav"
                             << "200";
    }
    void soundCardPicksToneFiles() {
        QFETCH(int, position);
        QFETCH(QString, file);
        QFETCH(QString, figure);
        // Moved there in sound-card mode...
        w->RBSBlaster->click();
        w->SBTone->setValue(position == 800 ? 801 : 800);
        w->SBTone->setValue(position);
        QCOMPARE(QString::fromStdString(w->timeline().player().fileName()),
                 QString::fromStdString(WaveFilePath(file.toStdString())));
        QCOMPARE(w->LTone->text(), figure);
        QVERIFY(w->timeline().player().isOpen());
        QCOMPARE(state().ToneFreq, 800); // the speaker tone is left alone
        // ... or the sound card selected with the bar there: the same file.
        w->RadioButton2->click();
        QCOMPARE(state().ToneFreq, position);
        w->RBSBlaster->click();
        QCOMPARE(w->LTone->text(), figure);
        QVERIFY(QString::fromStdString(w->timeline().player().fileName()).endsWith(file));
        QVERIFY(boxes.isEmpty());
    }

    void switchingDevicesBothWays() {
        w->RBSBlaster->click();
        QCOMPARE(state().SoundCardMode, 1);
        QCOMPARE(w->LTone->text(), QStringLiteral("400"));
        QTest::mouseClick(button(Key::BA), Qt::LeftButton);
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t150 s150"));
        QVERIFY(qAbs(test::LongestToneFrequency(sink->samples()) - 400) < 2);
        w->SBTone->setValue(1200); // moved in sound-card mode ...
        w->RadioButton2->click();
        QCOMPARE(state().SoundCardMode, 0);
        QCOMPARE(w->LTone->text(), QStringLiteral("1200"));
        QCOMPARE(state().ToneFreq, 1200); // ... shows in the speaker tone after the switch
        QCOMPARE(w->timeline().player().mode(), audio::WavePlayer::Mode::Stopped);
        QVERIFY(w->timeline().player().isOpen());
        w->RadioButton2->click(); // already selected: nothing runs
        QCOMPARE(state().ToneFreq, 1200);
        QVERIFY(boxes.isEmpty());
    }

    void missingToneFiles() {
        PutToneFiles(false);
        w->RBSBlaster->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, ui::MessageIcon::Error);
        QCOMPARE(boxes[0].title, ui::ApplicationTitle(QCoreApplication::applicationFilePath()));
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Cannot open file \"") +
                                          QString::fromStdString(WaveFilePath("ringin4.wav"))),
                 qPrintable(boxes[0].text));
        QVERIFY(boxes[0].text.endsWith(QStringLiteral("No such file or directory.")));
        QCOMPARE(state().SoundCardMode, 1);
        QCOMPARE(w->LTone->text(), QStringLiteral("400"));

        boxes.clear();
        QTest::mouseClick(button(Key::BA), Qt::LeftButton);
        QTest::mouseClick(button(Key::B8), Qt::LeftButton);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, QStringLiteral("No MCI device open."));
        QVERIFY(sink->samples().empty());
        QCOMPARE(w->LMGr->text(), QStringLiteral("***  ***  ***  *  *")); // shown before sounding

        // Back to the speaker: the switch completes although no file is open.
        boxes.clear();
        w->RadioButton2->click();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(state().SoundCardMode, 0);
        QCOMPARE(w->LTone->text(), QStringLiteral("800"));
        QTest::mouseClick(button(Key::BA), Qt::LeftButton);
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t150 s150"));
    }

    // After a failed open, the next open that succeeds brings the sound back: a move of
    // the tone bar, or the sound card selected again.
    void toneFileIsTriedAgain_data() {
        QTest::addColumn<bool>("moveTheBar");
        QTest::newRow("bar moved") << true;
        QTest::newRow("sound card selected again") << false;
    }
    void toneFileIsTriedAgain() {
        QFETCH(bool, moveTheBar);
        PutToneFiles(false);
        w->RBSBlaster->click();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!w->timeline().player().isOpen());
        PutToneFiles(true);
        if (moveTheBar) {
            w->SBTone->setValue(1200);
        } else {
            w->RadioButton2->click();
            w->RBSBlaster->click();
        }
        QCOMPARE(boxes.size(), 1); // no new error
        QVERIFY(w->timeline().player().isOpen());
        QTest::mouseClick(button(Key::BA), Qt::LeftButton);
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t150 s150"));
        QVERIFY(qAbs(test::LongestToneFrequency(sink->samples()) - (moveTheBar ? 800 : 400)) < 2);
        QCOMPARE(boxes.size(), 1);
    }

    void clickOnAKey() {
        QTest::mouseClick(button(Key::BA), Qt::LeftButton);
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t150 s150"));
        QCOMPARE(sink->samples().size(), test::SamplesOf(400));
        QVERIFY(qAbs(test::LongestToneFrequency(sink->samples()) - 800) < 1);
        QCOMPARE(w->LMGr->text(), QStringLiteral("*  ***"));

        sink->clear();
        w->BRLClick();
        QTest::mouseClick(button(Key::BA), Qt::LeftButton);
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t50 s50 t150 s50 t50 s150"));
        QCOMPARE(w->LMGr->text(), QStringLiteral("*  *  ***  *"));
    }

    void spaceAndEnterClickTheFocusedKey() {
        QTest::keyClick(button(Key::BA), Qt::Key_Space);
        QTest::keyClick(button(Key::BA), Qt::Key_Return);
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t150 s150 t50 s50 t150 s150"));
    }

    void layoutSwitchAndBlankKey() {
        w->BRL->click();
        QCOMPARE(w->LRL->text(), QStringLiteral("Rus"));
        w->BRL->click();
        QCOMPARE(w->LRL->text(), QStringLiteral("Lat"));
        // Greyed as a run left it: the blank key brings back the colour and the pictures.
        QPalette grey = w->REdit->palette();
        grey.setColor(QPalette::Base, w->palette().color(QPalette::Button));
        w->REdit->setPalette(grey);
        QVERIFY(w->editorIsGrey());
        state().ShowSigns = 0;
        w->B__->click();
        QCOMPARE(state().ShowSigns, 1);
        QVERIFY(!w->editorIsGrey());
        QCOMPARE(w->REdit->palette().color(QPalette::Base), w->palette().color(QPalette::Base));
        QVERIFY(sink->samples().empty());
    }

    void typedKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("heard");
        // Every key by its scan code is in everyTypedKeyInBothLayouts; here the modifiers,
        // and keys known only by the character typed.
        const QString a = "t50 s50 t150 s150", ef = "t50 s50 t50 s50 t150 s50 t50 s150";
        QTest::newRow("ф typed, A key, Lat") << 0x424 << 38 << 0 << "Lat" << a;
        QTest::newRow("A by Qt key") << int(Qt::Key_A) << 0 << 0 << "Lat" << a;
        QTest::newRow("Shift+A") << int(Qt::Key_A) << 38 << int(Qt::ShiftModifier) << "Lat" << a;
        QTest::newRow("ф by Qt key, Rus") << 0x424 << 0 << 0 << "Rus" << ef;
        QTest::newRow("! on the 1 key")
            << int(Qt::Key_Exclam) << 0 << int(Qt::ShiftModifier) << "Lat"
            << "t50 s50 t150 s50 t150 s50 t150 s50 t150 s150";
        QTest::newRow("keypad 5, Qt key") << int(Qt::Key_5) << 0 << int(Qt::KeypadModifier) << "Lat"
                                          << "";
    }
    void typedKeys() {
        QFETCH(int, qtKey);
        QFETCH(int, scanCode);
        QFETCH(int, modifiers);
        QFETCH(QString, layout);
        QFETCH(QString, heard);
        if (layout == "Rus")
            w->BRLClick();
        releaseKey(qtKey, quint32(scanCode), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Heard(*sink), heard);
    }

    // Every row of the typed-key table, pressed and released in the editor as the window
    // system delivers it (with the key's XKB keycode), in both layouts: the sign of the
    // row's button in that layout, or nothing.
    void everyTypedKeyInBothLayouts() {
        struct Row {
            int virtualKey;
            quint32 keycode; // the physical key: evdev code + 8
            QString button;  // "" runs nothing, "CQ" the word gap
        };
        QList<Row> rows;
        // The physical rows of a PC keyboard, as evdev numbers them.
        const struct {
            const char* keys;
            quint32 first;
        } physical[] = {{"1234567890", 10}, {"QWERTYUIOP", 24}, {"ASDFGHJKL", 38}, {"ZXCVBNM", 52}};
        for (const auto& p : physical)
            for (int i = 0; p.keys[i]; ++i)
                rows.append({p.keys[i], p.first + quint32(i), QStringLiteral("B") + p.keys[i]});
        rows +=
            QList<Row>{{32, 65, "CQ"},    {189, 20, "B_"},    {219, 34, "Bpp"},   {221, 35, "Bppp"},
                       {186, 47, "Bll"},  {222, 48, "Blll"},  {220, 51, "Bllll"}, {188, 59, "Bmm"},
                       {190, 60, "Bmmm"}, {191, 61, "Bmmmm"}, {192, 49, ""},      {187, 21, ""},
                       {13, 36, ""},      {8, 22, ""},        {96 + 5, 84, ""},   {16, 50, ""}};
        QCOMPARE(rows.size(), 36 + 16);
        w->REdit->setFocus();
        for (const Row& row : rows) {
            for (const char* layout : {"Lat", "Rus"}) {
                const QString where =
                    QStringLiteral("key %1 in %2").arg(row.virtualKey).arg(layout);
                if (w->LRL->text() != QLatin1String(layout))
                    w->BRLClick();
                sink->clear();
                w->LMGr->clear();
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, row.keycode, 0, 0);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, row.keycode, 0, 0);
                QApplication::sendEvent(w->REdit, &press);
                QApplication::sendEvent(w->REdit, &release);
                QString expected, picture;
                if (row.button == QLatin1String("CQ")) {
                    expected = QStringLiteral("s450");
                } else if (!row.button.isEmpty()) {
                    const auto key = CodeBook::FindByName(row.button.toStdString());
                    QVERIFY2(key, qPrintable(where));
                    const Sign sign = CodeBook::Entry(*key).signFor(
                        QLatin1String(layout) == QLatin1String("Rus") ? Layout::Rus : Layout::Lat);
                    expected = QString::fromStdString(test::SignTimeline(sign.code));
                    if (sign.size() > 0)
                        picture = QString::fromStdString(SignPicture(sign));
                }
                QVERIFY2(Heard(*sink) == expected,
                         qPrintable(where + ": " + Heard(*sink) + " instead of " + expected));
                QVERIFY2(w->LMGr->text() == picture, qPrintable(where));
                QCOMPARE(w->LRL->text(), QString::fromLatin1(layout));
            }
        }
        QVERIFY(boxes.isEmpty());
    }

    // Platforms that report no scan code give the typed letter: each Cyrillic letter
    // sounds, in the Russian layout, the sign of the code book's button that carries it.
    void cyrillicLettersWithoutScanCodes() {
        w->BRLClick();
        for (char16_t capital = u'А'; capital <= u'Я'; ++capital) {
            sink->clear();
            releaseKey(capital, 0);
            QString expected;
            for (const CodeBookEntry& e : CodeBook::Entries())
                if (e.russian == char32_t(capital + 32))
                    expected = QString::fromStdString(test::SignTimeline(e.russianSign.code));
            QVERIFY2(!expected.isEmpty() && Heard(*sink) == expected,
                     qPrintable(QString(QChar(capital))));
        }
        sink->clear();
        releaseKey(0x0401, 0); // Ё lies on the key left of 1, which sounds nothing
        QVERIFY(sink->samples().empty());
    }

    // "#" typed with Shift on the 3 key: the release of the key finds the "#" at the end of
    // the text and empties the editor, sounding nothing.
    void hashTypedOnTheThreeKeyEmptiesTheEditor() {
        w->REdit->setFocus();
        QTest::keyClicks(w->REdit, QStringLiteral("ab"));
        sink->clear();
        const QString picture = w->LMGr->text();
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, 0, 0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_NumberSign, Qt::ShiftModifier, 12, 0, 0,
                        QStringLiteral("#"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_NumberSign, Qt::ShiftModifier, 12, 0, 0,
                          QStringLiteral("#"));
        QApplication::sendEvent(w->REdit, &shift);
        QApplication::sendEvent(w->REdit, &press);
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("ab#"));
        QApplication::sendEvent(w->REdit, &release);
        QCOMPARE(w->REdit->toPlainText(), QString());
        QVERIFY(sink->samples().empty());
        QCOMPARE(w->LMGr->text(), picture);
        // Typed again with no "#" at the end, the 3 key sounds its sign.
        QApplication::sendEvent(w->REdit, &press);
        QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, 12, 0, 0, QStringLiteral("3"));
        QApplication::sendEvent(w->REdit, &three);
        QApplication::sendEvent(w->REdit, &release);
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("#3"));
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t50 s50 t50 s50 t150 s50 t150 s150"));
    }

    void heldKeySoundsOnceOnRelease() {
        releaseKey(Qt::Key_E, 26, Qt::NoModifier, true);
        releaseKey(Qt::Key_E, 26, Qt::NoModifier, true);
        QVERIFY(sink->samples().empty());
        releaseKey(Qt::Key_E, 26);
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s150"));
    }

    void typingHelloSoundsEachLetter() {
        w->REdit->setFocus();
        QTest::keyClicks(w->REdit, QStringLiteral("hello"));
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("hello"));
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t50 s50 t50 s50 t50 s150 t50 s150 "
                                              "t50 s50 t150 s50 t50 s50 t50 s150 "
                                              "t50 s50 t150 s50 t50 s50 t50 s150 "
                                              "t150 s50 t150 s50 t150 s150"));
    }

    void hashOnTheThreeKeyEmptiesTheEditorUndoably() {
        w->REdit->setPlainText(QStringLiteral("ab#"));
        w->B3Click();
        QCOMPARE(w->REdit->toPlainText(), QString());
        QVERIFY(sink->samples().empty());
        w->REdit->undo();
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("ab#"));
    }

    void transmitsTheEditorsText() {
        w->REdit->setPlainText(QStringLiteral("МИР 2"));
        w->BRLClick();
        QTest::mouseClick(w->BStart, Qt::LeftButton);
        // М -- И .. Р .-. , a word gap, 2 ..--- in the Latin layout.
        QCOMPARE(Heard(*sink),
                 QStringLiteral("t150 s50 t150 s150 t50 s50 t50 s150 t50 s50 t150 s50 "
                                "t50 s600 t50 s50 t50 s50 t150 s50 t150 s50 t150 s150"));
        QCOMPARE(w->LRL->text(), QStringLiteral("Lat"));
        QCOMPARE(state().ShowSigns, 1);
        QCOMPARE(w->LMGr->text(), QString()); // no pictures during a transmission
        QVERIFY(boxes.isEmpty());
    }

    void lineBreaksAreSilentAndCountTwice_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("one character") << "A" << true;
        QTest::newRow("one character and a line break") << "A\n" << false;
        QTest::newRow("two characters") << "AB" << false;
    }
    void lineBreaksAreSilentAndCountTwice() {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        w->REdit->setPlainText(text.replace("\\n", "\n"));
        w->BStartClick();
        if (refused) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].icon, ui::MessageIcon::Stop);
            QCOMPARE(boxes[0].title, QStringLiteral("Error"));
            QCOMPARE(boxes[0].text,
                     QStringLiteral("В окне ввода должно быть не менее двух знаков!"));
            QVERIFY(sink->samples().empty());
        } else {
            QVERIFY(boxes.isEmpty());
            QVERIFY(!sink->samples().empty());
        }
    }

    void trainingRunWritesGroupsWhileTheEditorIsGrey() {
        w->REdit->setPlainText(QStringLiteral("my own text"));
        w->SBTempo->setValue(30); // faster: the run's length does not matter here
        w->BRLClick();
        w->SignButtonClick(Key::BA);
        const QString picture = w->LMGr->text();
        sink->clear();
        sink->holdClock(true);
        int greyWhileSounding = 0, sounding = 0;
        QSet<int> lengthsSeen;
        QTest::mouseClick(w->BTrainingNum, Qt::LeftButton);
        playAll([&] {
            if (!w->soundQueue().busy())
                return;
            ++sounding;
            greyWhileSounding += w->editorIsGrey();
            QCOMPARE(state().ShowSigns, 0);
            QVERIFY(w->REdit->isReadOnly());
            lengthsSeen.insert(int(w->REdit->toPlainText().size()));
        });
        QCOMPARE(greyWhileSounding, sounding);
        QVERIFY(lengthsSeen.size() > 120); // the text grew while the run went on
        const QString text = w->REdit->toPlainText();
        QCOMPARE(text.size(), 150);
        QVERIFY(text.startsWith(QStringLiteral("10502 83793 79422 ")));
        QCOMPARE(w->LRL->text(), QStringLiteral("Lat"));
        QCOMPARE(state().ShowSigns, 1);
        QVERIFY(!w->editorIsGrey());
        QVERIFY(!w->REdit->isReadOnly());
        QCOMPARE(w->LMGr->text(), picture);
        // 25 word gaps of 450 ms close the groups.
        const auto stretches = test::SplitTimeline(sink->samples());
        QVERIFY(stretches.back().ms() == 450 + 150);

        w->REdit->undo(); // the whole run is one edit
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("my own text"));
    }

    // Each character is written once its sign has been heard, not when it is rendered.
    void trainingWritesWhatWasHeard() {
        sink->holdClock(true);
        w->BTrainingNumClick(); // 1 (.----): 50 + 4 x 150 + 4 x 50 + 150 = 1000 ms
        playFor(990);
        QCOMPARE(w->REdit->toPlainText(), QString());
        playFor(10);
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("1"));
        w->soundQueue().stop();
    }

    void trainingCarriesTheGeneratorOn() {
        w->SBTempo->setValue(30);
        w->BTrainingNumClick();
        w->BTrainingLatClick();
        QVERIFY(w->REdit->toPlainText().startsWith(QStringLiteral("XIYCQ FOPOR MLCET ")));
        w->BTrainingRusClick();
        QCOMPARE(w->LRL->text(), QStringLiteral("Rus"));
    }

    void errorInTheMiddleOfARunLeavesTheWindowWhole() {
        PutToneFiles(false);
        w->RBSBlaster->click();
        boxes.clear();
        w->REdit->setPlainText(QStringLiteral("kept?"));
        QTest::mouseClick(w->BTrainingLat, Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("No MCI device open."));
        QCOMPARE(state().ShowSigns, 1);
        QVERIFY(!w->editorIsGrey());
        QVERIFY(!w->running());
        w->REdit->undo();
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("kept?"));

        boxes.clear();
        w->REdit->setPlainText(QStringLiteral("AB"));
        QTest::mouseClick(w->BStart, Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(state().ShowSigns, 1);
    }

    // The close request comes from the window system, as the close box or Alt+F4 send it.
    void closeRequestEndsARunAtOnce() {
        sink->holdClock(true);
        QTest::mouseClick(w->BTrainingLat, Qt::LeftButton);
        playFor(1000);
        const std::size_t heard = sink->sampleCount() - sink->streamPending();
        postToWindow(new QCloseEvent);
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!w->soundQueue().busy());
        QCOMPARE(sink->sampleCount(), heard); // nothing more sounds
        QVERIFY(boxes.isEmpty());
        QCOMPARE(state().ShowSigns, 1);
    }

    void escapeEndsARun_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("transmission") << "BStart";
        QTest::newRow("training") << "BTrainingLat";
    }
    void escapeEndsARun() {
        QFETCH(QString, button);
        w->REdit->setPlainText(QStringLiteral("paris paris paris paris paris paris"));
        sink->holdClock(true);
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(w->running());
        playFor(1500);
        const std::size_t heard = sink->sampleCount() - sink->streamPending();
        postEscape();
        QTRY_VERIFY(!w->soundQueue().busy());
        QCOMPARE(sink->sampleCount(), heard); // what was not heard never sounds
        QVERIFY(w->isVisible());
        QVERIFY(boxes.isEmpty());
        QCOMPARE(state().ShowSigns, 1);
        QVERIFY(!w->editorIsGrey());
        QVERIFY(!w->running());
        QVERIFY(!w->REdit->isReadOnly());
        if (button == QLatin1String("BTrainingLat")) {
            // What the run wrote stays, and one Ctrl+Z brings the old text back.
            QVERIFY(!w->REdit->toPlainText().isEmpty());
            QVERIFY(!w->REdit->toPlainText().startsWith(QStringLiteral("paris")));
            w->REdit->undo();
            QCOMPARE(w->REdit->toPlainText(),
                     QStringLiteral("paris paris paris paris paris paris"));
        }
        // The next click sounds at once, the whole sign.
        QTest::mouseClick(this->button(Key::BA), Qt::LeftButton);
        playAll();
        QCOMPARE(heardFrom(heard), QStringLiteral("t50 s50 t150 s150"));
    }

    // Escape empties the queue of signs too; with nothing sounding it does nothing.
    void escapeEmptiesTheQueue() {
        postEscape();
        QCoreApplication::sendPostedEvents();
        QVERIFY(w->isVisible());
        sink->holdClock(true);
        for (Key k : {Key::BA, Key::BE, Key::BT})
            QTest::mouseClick(button(k), Qt::LeftButton);
        playFor(100);
        postEscape();
        QTRY_VERIFY(!w->soundQueue().busy());
        QCOMPARE(sink->sampleCount(), test::SamplesOf(100));
        QCOMPARE(w->LMGr->text(), QString()); // no picture of a sign never heard whole
        QTest::mouseClick(button(Key::BA), Qt::LeftButton);
        playAll();
        QCOMPARE(heardFrom(test::SamplesOf(100)), QStringLiteral("t50 s50 t150 s150"));
        QCOMPARE(w->LMGr->text(), QStringLiteral("*  ***"));
    }

    // Clicks made while a sign sounds are handled at once and sound after it, in order;
    // each picture shows when its sign has been heard.
    void inputMadeWhileASignSoundsFollowsInOrder() {
        const QString inOrder = heardAlone({Key::BA, Key::BE, Key::BT});
        sink->clear();
        sink->holdClock(true);
        QTest::mouseClick(button(Key::BA), Qt::LeftButton);
        QTest::mouseClick(button(Key::BE), Qt::LeftButton);
        QTimer::singleShot(0, button(Key::BT), &QPushButton::click); // an accessibility press
        QTRY_VERIFY(w->soundQueue().busy());
        QTest::qWait(20); // the timer's press has come too
        QCOMPARE(w->LMGr->text(), QStringLiteral("***")); // the last, from before
        w->LMGr->clear();
        QStringList pictures;
        playAll([&] {
            if (pictures.isEmpty() || pictures.back() != w->LMGr->text())
                pictures << w->LMGr->text();
        });
        QCOMPARE(Heard(*sink), inOrder);
        QCOMPARE(pictures, QStringList({QString(), QStringLiteral("*  ***"), QStringLiteral("*"),
                                        QStringLiteral("***")}));
    }

    // Keys typed while a run sounds wait and are typed after it, in order, each sounding;
    // the run reads the text as it was when it was started.
    void keysTypedDuringARunArriveAfterIt() {
        startOn(QStringLiteral("ee"));
        QVERIFY(!w->MFOpen->isEnabled());
        QVERIFY(!w->MFOpen->toolTip().isEmpty());
        playFor(100);
        QTest::keyClicks(w->REdit, QStringLiteral("tm"));
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("ee"));
        playAll();
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("eetm"));
        QVERIFY(w->MFOpen->isEnabled());
        // e e of the run, then t and m typed meanwhile.
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s150 t50 s150 t150 s150 t150 s50 t150 s150"));
        // Outside a run they reach the editor at once while their signs wait their turn.
        sink->clear();
        QTest::keyClicks(w->REdit, QStringLiteral("ab"));
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("eetmab"));
        playAll();
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s50 t150 s150 t150 s50 t50 s50 t50 s50 t50 s150"));
    }

    // A key typed during a run, with a second Start queued behind it: the key reaches the
    // editor in its turn, so the second run sends it too.
    void keyTypedBeforeASecondStartIsSentByIt() {
        startOn(QStringLiteral("ee"));
        playFor(20);
        QTest::keyClicks(w->REdit, QStringLiteral("t"));
        QTest::mouseClick(w->BStart, Qt::LeftButton);
        playAll();
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("eet"));
        // e e of the first run, t typed meanwhile, then e e t of the second run.
        QCOMPARE(Heard(*sink), QStringLiteral("t50 s150 t50 s150 t150 s150 "
                                              "t50 s150 t50 s150 t150 s150"));
    }

    // Escape during a run: the keys typed meanwhile still reach the editor.
    void escapeKeepsKeysTypedDuringARun() {
        startOn(QStringLiteral("paris paris"));
        playFor(200);
        QTest::keyClicks(w->REdit, QStringLiteral(" k"));
        postEscape();
        QTRY_VERIFY(!w->soundQueue().busy());
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("paris paris k"));
    }

    // While a run sounds the window works: a tempo change waits its turn, Help opens.
    void theWindowWorksWhileARunSounds() {
        TFAbout about(w.get());
        TFHelp help(w.get());
        w->setInfoWindows(&about, &help);
        w->REdit->setPlainText(QStringLiteral("paris"));
        sink->holdClock(true);
        w->BStartClick();
        playFor(100);
        w->SBTempo->setValue(30);
        QCOMPARE(state().DotTime, 50); // the run sounds at the tempo it began with
        w->MHHelp->trigger();
        QVERIFY(help.isVisible());
        help.reject();
        playAll();
        QCOMPARE(state().DotTime, 30);
        QCOMPARE(w->LTempo->text(), QStringLiteral("  100"));
    }

    void savedTextOpensAgain() {
        QTemporaryDir dir;
        w->REdit->setHtml(QStringLiteral("<p>Морзе <b>code</b> № 1</p><p>second line</p>"));
        QStringList offered;
        bool setOnEveryUse = true;
        w->setDialogRunner(Choosing([&](QFileDialog& dialog) -> std::optional<QString> {
            // Set on every use, before the dialog shows.
            setOnEveryUse =
                setOnEveryUse &&
                dialog.nameFilters() == QStringList{QStringLiteral("TXT files (*.txt)")} &&
                dialog.selectedNameFilter() == QStringLiteral("TXT files (*.txt)") &&
                dialog.defaultSuffix() == QStringLiteral("txt") &&
                !(dialog.filter() & QDir::CaseSensitive) &&
                dialog.testOption(QFileDialog::DontConfirmOverwrite);
            offered << dialog.selectedFiles().value(0);
            return dir.filePath(QStringLiteral("text.txt"));
        }));
        w->Saveas1Click();
        QFile saved(dir.filePath(QStringLiteral("text.txt")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("{\\rtf1"));

        w->REdit->setPlainText(QStringLiteral("something else"));
        w->MFOpenClick();
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("Морзе code № 1\nsecond line"));
        QStringList bold;
        for (auto it = w->REdit->document()->begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                bold << it.fragment().text();
        QCOMPARE(bold, QStringList{QStringLiteral("code")});
        w->REdit->undo(); // opening is one edit
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("something else"));
        QVERIFY(boxes.isEmpty());

        w->Saveas1Click(); // the save dialog offers its last name again
        QVERIFY(setOnEveryUse);
        QCOMPARE(offered.size(), 3);
        QVERIFY(offered[2].endsWith(QStringLiteral("text.txt")));
    }

    void openErrorsLeaveTheEditorAlone() {
        QTemporaryDir dir;
        w->REdit->setPlainText(QStringLiteral("keep me"));
        const QString missing = dir.filePath(QStringLiteral("missing.txt"));
        w->setDialogRunner(Choosing([&](QFileDialog&) -> std::optional<QString> { return missing; }));
        w->MFOpen->trigger();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(
            boxes[0].text,
            QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(missing));
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("keep me"));

        boxes.clear();
        w->setDialogRunner(Choosing([](QFileDialog&) -> std::optional<QString> { return std::nullopt; }));
        w->MFOpen->trigger(); // cancelled: nothing happens
        w->Saveas1->trigger();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("keep me"));
    }

    void exportSoundIsWhatStartSounds_data() {
        QTest::addColumn<bool>("soundCard");
        QTest::addColumn<QString>("file");
        QTest::newRow("speaker, WAV") << false << "export.wav";
        QTest::newRow("sound card, FLAC") << true << "export.flac";
    }
    void exportSoundIsWhatStartSounds() {
        QFETCH(bool, soundCard);
        QFETCH(QString, file);
        QTemporaryDir dir;
        if (soundCard)
            w->RBSBlaster->click();
        w->SBTempo->setValue(40);
        // Typed as one edit; the "#" at the end empties the editor when Start reaches the 3.
        QTextCursor(w->REdit->document()).insertText(QStringLiteral("Hi, мир-73\nSOS 3#"));
        w->BRLClick();
        button(Key::BA)->click(); // a picture to keep
        sink->clear();
        const QString text = w->REdit->toPlainText(), layout = w->LRL->text(),
                      picture = w->LMGr->text();
        const int undo = w->REdit->document()->availableUndoSteps();
        const int redo = w->REdit->document()->availableRedoSteps();
        QStringList filters;
        QString suffix;
        w->setDialogRunner(Choosing([&](QFileDialog& dialog) -> std::optional<QString> {
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            return dir.filePath(file);
        }));
        w->MFExportSound->trigger();
        QTRY_VERIFY(!w->exporting());
        QVERIFY(boxes.isEmpty());
        QCOMPARE(filters, QStringList({"WAV files (*.wav)", "FLAC files (*.flac)",
                                       "Ogg Vorbis files (*.ogg)", "MP3 files (*.mp3)"}));
        QCOMPARE(suffix, QStringLiteral("wav"));
        QVERIFY(sink->samples().empty()); // exporting sounds nothing
        QCOMPARE(w->REdit->toPlainText(), text);
        QCOMPARE(w->REdit->document()->availableUndoSteps(), undo);
        QCOMPARE(w->REdit->document()->availableRedoSteps(), redo);
        QCOMPARE(w->LRL->text(), layout);
        QCOMPARE(w->LMGr->text(), picture);
        QCOMPARE(state().ShowSigns, 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});

        const std::vector<audio::Sample> exported = ReadSoundFile(dir.filePath(file));
        w->BStartClick();
        QVERIFY(!exported.empty());
        QVERIFY(sink->samples() == exported);
        QCOMPARE(w->REdit->toPlainText(), QString()); // Start's own "#" rule
    }

    void exportIsRefusedOrCancelledWithoutAFile() {
        QTemporaryDir dir;
        int asked = 0;
        const QString target = dir.filePath(QStringLiteral("long.mp3"));
        w->setDialogRunner(Choosing([&](QFileDialog&) -> std::optional<QString> {
            ++asked;
            return target;
        }));
        w->REdit->setPlainText(QStringLiteral("A"));
        w->MFExportSound->trigger(); // refused as Start refuses it, before asking for a name
        QCOMPARE(asked, 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, ui::MessageIcon::Stop);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].text, QStringLiteral("В окне ввода должно быть не менее двух знаков!"));
        boxes.clear();

        // Hours of sound: the progress dialog shows, and its Cancel is clicked.
        w->REdit->setPlainText(QStringLiteral("PARIS PARIS PARIS\n").repeated(2000));
        bool cancelled = false;
        QTimer poll;
        poll.callOnTimeout([&] {
            auto* progress = w->findChild<QProgressDialog*>(QStringLiteral("ExportProgress"));
            if (progress && progress->isVisible() && !cancelled) {
                cancelled = true;
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            }
        });
        poll.start(20);
        w->MFExportSound->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w->exporting(), 20000);
        poll.stop();
        QCOMPARE(asked, 1);
        QVERIFY(cancelled);
        QVERIFY(boxes.isEmpty()); // a cancel is no error
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!w->findChild<QProgressDialog*>()); // gone with its export

        // The window closes before the dialog shows: the export ends with it.
        w->MFExportSound->trigger();
        QVERIFY(w->exporting());
        w->close();
        QTRY_VERIFY(!w->exporting());
        QCOMPARE(asked, 2);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A recording decoded goes in where the cursor stands, as one edit; a file that cannot
    // be read or holds no Morse leaves the editor as it was and says why.
    void decodeSoundPutsTheMorseIntoTheEditor() {
        QTemporaryDir dir;
        const QString recording = dir.filePath(QStringLiteral("qso.flac"));
        QString picked = recording;
        QStringList filters;
        w->setDialogRunner(Choosing([&](QFileDialog& dialog) -> std::optional<QString> {
            filters = dialog.nameFilters();
            return picked;
        }));
        w->REdit->setPlainText(QStringLiteral("CQ DE DL1ABC 73"));
        w->MFExportSound->trigger();
        QTRY_VERIFY(!w->exporting());

        w->REdit->setPlainText(QStringLiteral("<<  >>"));
        QTextCursor cursor(w->REdit->document());
        cursor.setPosition(3);
        w->REdit->setTextCursor(cursor);
        w->MFDecodeSound->trigger();
        QVERIFY(w->decoding()); // the window goes on meanwhile
        QTRY_VERIFY(!w->decoding());
        QVERIFY(boxes.isEmpty());
        QCOMPARE(filters.first(), QStringLiteral("Sound files (*.wav *.flac *.ogg *.mp3)"));
        QCOMPARE(filters.last(), QStringLiteral("All files (*)"));
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("<< CQ DE DL1ABC 73 >>"));
        QVERIFY(sink->samples().empty()); // decoding sounds nothing
        w->REdit->undo();
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("<<  >>"));

        // A file that is no sound, and one that is silent.
        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        const QString silent = dir.filePath(QStringLiteral("silent.wav"));
        QFile(text).open(QIODevice::WriteOnly);
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(QFile::encodeName(silent).constData(), SFM_WRITE, &info);
        QVERIFY(file);
        const std::vector<short> zeros(8000 * 3, 0);
        sf_write_short(file, zeros.data(), static_cast<sf_count_t>(zeros.size()));
        sf_close(file);
        for (const auto& [name, message] :
             {std::pair{text, QStringLiteral("Cannot open file \"%1\". ").arg(text)},
              std::pair{silent, silent + QStringLiteral(": no Morse was heard")}}) {
            boxes.clear();
            picked = name;
            w->MFDecodeSound->trigger();
            QTRY_VERIFY(!w->decoding());
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.startsWith(message), qPrintable(boxes[0].text));
            QCOMPARE(w->REdit->toPlainText(), QStringLiteral("<<  >>"));
        }

        // The window closes while it decodes: nothing is put in, and nothing said.
        boxes.clear();
        picked = recording;
        w->MFDecodeSound->trigger();
        w->close();
        QTRY_VERIFY(!w->decoding());
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("<<  >>"));
    }

    void helpMenuShowsTheInformationWindows() {
        TFAbout about(w.get());
        TFHelp help(w.get());
        w->setInfoWindows(&about, &help);
        for (QDialog* dialog : std::initializer_list<QDialog*>{&about, &help}) {
            // Shown modally, and the menu's action has returned already.
            (dialog == &about ? w->MHAbout : w->MHHelp)->trigger();
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            dialog->reject();
            QVERIFY(!dialog->isVisible());
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
