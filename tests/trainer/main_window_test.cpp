// The main window under Qt Test, offscreen, with every sound recorded.
#include "quon.h"
#include "UAbout.h"
#include "UHelp.h"

#include "install_paths.h"
#include "timeline_analysis.h"

#include "audio/recording_sink.h"
#include "ui/error_report.h"
#include "ui/message_box.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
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

// A recording that also looks at the window while each piece of sound plays.
class ProbeSink : public audio::RecordingSink {
public:
    void play(std::span<const audio::Sample> samples) override {
        RecordingSink::play(samples);
        if (probe)
            probe();
    }
    std::function<void()> probe;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProbeSink> sink;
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

private slots:
    void init() {
        PutToneFiles(true);
        boxes.clear();
        ui::SetMessageBoxHook([this](const ui::MessageBoxInfo& box) { boxes.append(box); });
        sink = std::make_unique<ProbeSink>();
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

    void layoutOfTheKeyboard() {
        const struct {
            Key key;
            QRect geometry;
        } keys[] = {{Key::B1, {4, 84, 41, 25}},   {Key::B_, {484, 84, 41, 25}},
                    {Key::BQ, {20, 116, 41, 25}}, {Key::Bppp, {548, 116, 41, 25}},
                    {Key::BA, {36, 148, 41, 25}}, {Key::Bllll, {564, 148, 41, 25}},
                    {Key::BZ, {52, 180, 41, 25}}, {Key::Bmmmm, {484, 180, 41, 25}}};
        for (const auto& k : keys)
            QCOMPARE(button(k.key)->geometry(), k.geometry);
        QCOMPARE(w->B__->geometry(), QRect(532, 84, 41, 25));
        QCOMPARE(w->BRL->geometry(), QRect(532, 180, 57, 25));
        QCOMPARE(w->REdit->geometry(), QRect(4, 4, 237, 73));
        QCOMPARE(button(Key::BE)->text(), QStringLiteral("Е у"));
        QCOMPARE(button(Key::B3)->text(), QStringLiteral("3 №"));
        QCOMPARE(w->BTrainingRus->toolTip(), QStringLiteral("Training for Rus"));
        QVERIFY(w->CQ->isHidden());
        QCOMPARE(w->menuBar()->actions().size(), 2);
        QCOMPARE(w->Mfile->title(), QStringLiteral("File"));
        QStringList items;
        for (QAction* a : w->Mfile->actions() + w->MHelp->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"Open ...", "Save as ...", "Export sound ...", "-", "Exit",
                                     "Help", "About"}));

        // Controls keep their places when the window is resized.
        w->resize(900, 500);
        QCOMPARE(button(Key::BA)->geometry(), QRect(36, 148, 41, 25));
        QCOMPARE(w->REdit->geometry(), QRect(4, 4, 237, 73));
    }

    void tabOrder() {
        QStringList order;
        QWidget* widget = button(Key::BA);
        for (int i = 0; i < 300; ++i, widget = widget->nextInFocusChain())
            if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(w.get()))
                order << widget->objectName();
        const QStringList expected =
            QString("BA BQ BW BE BR BT BY BU BI BO BP Bpp Bppp BS BD BF BG BH "
                    "BJ BK BL Bll Blll BZ BX BC BV BB BN BM Bmm Bmmm Bmmmm "
                    "B1 B2 B3 B4 B5 B6 B7 B8 B9 B0 B_ B__ SBTempo SBTone "
                    "BStart BRL Bllll RBSBlaster RadioButton2 REdit "
                    "BTrainingNum BTrainingLat BTrainingRus")
                .split(' ');
        QCOMPARE(order.mid(0, expected.size()).join(' '), expected.join(' '));
    }

    void tempoBar_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::newRow("30") << 30 << "  100";
        QTest::newRow("31") << 31 << "  90";
        QTest::newRow("40") << 40 << "  90";
        QTest::newRow("41") << 41 << "  80";
        QTest::newRow("51") << 51 << "  70";
        QTest::newRow("65") << 65 << "  65";
        QTest::newRow("80") << 80 << "  60";
        QTest::newRow("90") << 90 << "  50";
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
        state().ShowSigns = 0;
        w->B__->click();
        QCOMPARE(state().ShowSigns, 1);
        QVERIFY(!w->editorIsGrey());
        QVERIFY(sink->samples().empty());
    }

    void typedKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("heard");
        const QString a = "t50 s50 t150 s150", ef = "t50 s50 t50 s50 t150 s50 t50 s150";
        QTest::newRow("A by scan code") << int(Qt::Key_A) << 38 << 0 << "Lat" << a;
        QTest::newRow("A by scan code, Rus") << int(Qt::Key_A) << 38 << 0 << "Rus" << ef;
        QTest::newRow("ф typed, A key, Lat") << 0x424 << 38 << 0 << "Lat" << a;
        QTest::newRow("A by Qt key") << int(Qt::Key_A) << 0 << 0 << "Lat" << a;
        QTest::newRow("Shift+A") << int(Qt::Key_A) << 38 << int(Qt::ShiftModifier) << "Lat" << a;
        QTest::newRow("ф by Qt key, Rus") << 0x424 << 0 << 0 << "Rus" << ef;
        QTest::newRow("! on the 1 key")
            << int(Qt::Key_Exclam) << 0 << int(Qt::ShiftModifier) << "Lat"
            << "t50 s50 t150 s50 t150 s50 t150 s50 t150 s150";
        QTest::newRow("х by scan code of [") << int(Qt::Key_BracketLeft) << 34 << 0 << "Rus"
                                             << "t50 s50 t50 s50 t50 s50 t50 s150";
        QTest::newRow("[ in Lat") << int(Qt::Key_BracketLeft) << 34 << 0 << "Lat"
                                  << "";
        QTest::newRow("minus") << int(Qt::Key_Minus) << 20 << 0 << "Lat"
                               << "t150 s50 t50 s50 t50 s50 t50 s50 t50 s50 t150 s150";
        QTest::newRow("space") << int(Qt::Key_Space) << 65 << 0 << "Lat"
                               << "s450";
        QTest::newRow("= key") << int(Qt::Key_Equal) << 21 << 0 << "Lat"
                               << "";
        QTest::newRow("key left of 1") << int(Qt::Key_QuoteLeft) << 49 << 0 << "Lat"
                                       << "";
        QTest::newRow("keypad 5") << int(Qt::Key_5) << 84 << int(Qt::KeypadModifier) << "Lat"
                                  << "";
        QTest::newRow("keypad 5, Qt key") << int(Qt::Key_5) << 0 << int(Qt::KeypadModifier) << "Lat"
                                          << "";
        QTest::newRow("Enter") << int(Qt::Key_Return) << 36 << 0 << "Lat"
                               << "";
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 22 << 0 << "Lat"
                                   << "";
        QTest::newRow("Shift") << int(Qt::Key_Shift) << 50 << 0 << "Lat"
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
        int greyWhileSounding = 0, sounding = 0;
        QSet<int> lengthsSeen;
        sink->probe = [&] {
            ++sounding;
            greyWhileSounding += w->editorIsGrey();
            QCOMPARE(state().ShowSigns, 0);
            lengthsSeen.insert(int(w->REdit->toPlainText().size()));
        };
        QTest::mouseClick(w->BTrainingNum, Qt::LeftButton);
        sink->probe = nullptr;
        QCOMPARE(greyWhileSounding, sounding);
        QVERIFY(lengthsSeen.size() > 120); // the text grew while the run went on
        const QString text = w->REdit->toPlainText();
        QCOMPARE(text.size(), 150);
        QVERIFY(text.startsWith(QStringLiteral("10502 83793 79422 ")));
        QCOMPARE(w->LRL->text(), QStringLiteral("Lat"));
        QCOMPARE(state().ShowSigns, 1);
        QVERIFY(!w->editorIsGrey());
        QCOMPARE(w->LMGr->text(), picture);
        // 25 word gaps of 450 ms close the groups.
        const auto stretches = test::SplitTimeline(sink->samples());
        QVERIFY(stretches.back().ms() == 450 + 150);

        w->REdit->undo(); // the whole run is one edit
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("my own text"));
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
        w->REdit->undo();
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("kept?"));

        boxes.clear();
        w->REdit->setPlainText(QStringLiteral("AB"));
        QTest::mouseClick(w->BStart, Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(state().ShowSigns, 1);
    }

    void closingTheWindowEndsARunAtOnce() {
        int pieces = 0;
        sink->probe = [&] {
            if (++pieces == 20)
                w->close();
        };
        QTest::mouseClick(w->BTrainingLat, Qt::LeftButton);
        sink->probe = nullptr;
        QVERIFY(pieces < 25); // the run stopped at the next wait, not 25 groups later
        QVERIFY(boxes.isEmpty());
        QCOMPARE(state().ShowSigns, 1);
    }

    void savedTextOpensAgain() {
        QTemporaryDir dir;
        w->REdit->setHtml(QStringLiteral("<p>Морзе <b>code</b> № 1</p><p>second line</p>"));
        QStringList offered;
        bool setOnEveryUse = true;
        w->setDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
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
        });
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
        w->setDialogRunner([&](QFileDialog&) -> std::optional<QString> { return missing; });
        w->MFOpen->trigger();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(
            boxes[0].text,
            QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(missing));
        QCOMPARE(w->REdit->toPlainText(), QStringLiteral("keep me"));

        boxes.clear();
        w->setDialogRunner([](QFileDialog&) -> std::optional<QString> { return std::nullopt; });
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
        w->setDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            return dir.filePath(file);
        });
        w->MFExportSound->trigger();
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
        w->setDialogRunner([&](QFileDialog&) -> std::optional<QString> {
            ++asked;
            return target;
        });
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
        poll.stop();
        QCOMPARE(asked, 1);
        QVERIFY(cancelled);
        QVERIFY(boxes.isEmpty()); // a cancel is no error
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!w->findChild<QProgressDialog*>()); // gone with its export

        // The window closes before the dialog shows: the export ends with it.
        QTimer::singleShot(100, w.get(), [this] { w->close(); });
        w->MFExportSound->trigger();
        QCOMPARE(asked, 2);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void helpMenuShowsTheInformationWindows() {
        TFAbout about(w.get());
        TFHelp help(w.get());
        w->setInfoWindows(&about, &help);
        int shown = 0;
        for (QDialog* dialog : std::initializer_list<QDialog*>{&about, &help}) {
            QTimer::singleShot(0, dialog, [&, dialog] {
                shown += dialog->isVisible();
                dialog->reject();
            });
            (dialog == &about ? w->MHAbout : w->MHHelp)->trigger();
            QVERIFY(!dialog->isVisible());
        }
        QCOMPARE(shown, 2);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
