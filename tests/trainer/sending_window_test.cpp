// The sending practice window under Qt Test, offscreen, opened from the main window's
// menu: keys held on the keyboard sound on a recording whose clock the test moves.
#include "gui/practice/chart_table.h"
#include "gui/practice/USending.h"
#include "gui/quon.h"

#include "sending/sending_history.h"
#include "sending_fixture.h"
#include "timeline_analysis.h"

#include "audio/live_tone.h"
#include "audio/recording_sink.h"
#include "audio/tone_shape.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace kelvo;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kMs = audio::kSampleRate / 1000;

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SendingWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<audio::RecordingSink> sink;
    std::unique_ptr<TFKelvo> w;
    TFSending* s = nullptr;
    KeyTime clock{0};

    QString historyPath() const { return QString::fromStdString(SendingHistoryPath()); }

    // Time passes on the keying clock and the device's alike, the queue serviced every
    // millisecond as its timer would.
    void play(KeyTime time) {
        for (KeyTime t{0}; t < time; t += 1ms) {
            sink->advance(kMs);
            clock += 1ms;
            w->soundQueue().service();
        }
    }

    // Holds Space for each mark of the keying, as a learner would.
    void keyOnSpace(const std::vector<KeyedElement>& elements) {
        for (const KeyedElement& e : elements) {
            if (IsMark(e.kind)) {
                QTest::keyPress(s, Qt::Key_Space);
                play(e.length);
                QTest::keyRelease(s, Qt::Key_Space);
            } else {
                play(e.length);
            }
        }
    }

    // The samples of the first tone of the recording, from the first heard to the last.
    std::vector<audio::Sample> firstTone() const {
        const auto all = tones();
        if (all.empty())
            return {};
        const auto from = sink->samples().begin() + static_cast<std::ptrdiff_t>(all[0].begin);
        return {from, from + static_cast<std::ptrdiff_t>(all[0].length)};
    }

    std::vector<test::Stretch> tones() const {
        std::vector<test::Stretch> out;
        for (const test::Stretch& st : test::SplitTimeline(sink->samples()))
            if (st.tone)
                out.push_back(st);
        return out;
    }

private slots:
    void init() {
        QFile::remove(historyPath());
        sink = std::make_unique<audio::RecordingSink>();
        sink->holdClock(true);
        w = std::make_unique<TFKelvo>(*sink);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->MPSend->trigger();
        s = w->sendingWindow();
        QVERIFY(s);
        s->setClock([this] { return clock; });
        QVERIFY(QTest::qWaitForWindowActive(s));
        // The main window may take the focus back as its own showing settles.
        QTest::qWait(1);
        s->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), s);
        sink->playAll();
        sink->clear();
    }

    void cleanup() {
        w.reset();
        sink.reset();
    }

    void menuOpensOneWindowThatKeepsItsPlace() {
        QCOMPARE(w->MPSend->text(), QStringLiteral("Sending practice ..."));
        QCOMPARE(s->windowTitle(), QStringLiteral("Sending practice"));
        QVERIFY(s->isWindow() && !s->isModal());
        QCOMPARE(s->KeyArea->accessibleName(), QStringLiteral("Straight key"));
        s->SEItems->setValue(4);
        s->close();
        w->MPSend->trigger();
        QCOMPARE(w->sendingWindow(), s);
        QCOMPARE(s->SEItems->value(), 4);
        QVERIFY(s->SEWpm->value() >= 5 && s->SEWpm->value() <= 50);
    }

    void spaceHeldSoundsAtOnceForAsLongAsItIsHeld() {
        // Held 80, 240 and 30 ms, apart by 200 ms of silence. The tone is rendered two
        // device periods ahead; a release renders again what the device has not taken,
        // so each tone lasts as long as its key was held, and its fall.
        const std::vector<KeyTime> held{80ms, 240ms, 30ms};
        for (const auto time : held) {
            const std::size_t before = sink->sampleCount();
            QTest::keyPress(s, Qt::Key_Space);
            QVERIFY2(sink->sampleCount() > before, "the tone is handed over with the key");
            QVERIFY(s->tone() && s->tone()->lastRise() >= 0);
            play(time);
            QTest::keyRelease(s, Qt::Key_Space);
            play(200ms);
        }
        const auto heard = tones();
        QCOMPARE(heard.size(), held.size());
        for (std::size_t i = 0; i < held.size(); ++i) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(held[i]).count();
            const auto wanted = static_cast<std::size_t>(ms) * kMs + audio::kRampSamples;
            // A few samples either way: the edges begin and end near zero, as the sine's
            // phase falls.
            QVERIFY2(heard[i].length + 8 >= wanted && heard[i].length <= wanted + 8,
                     qPrintable(QStringLiteral("held %1 ms: %2 samples, wanted %3")
                                    .arg(ms)
                                    .arg(heard[i].length)
                                    .arg(wanted)));
        }
    }

    // A keyer's element sounds as the main window's element of the same length: the same
    // samples, edges inside the element.
    void aKeyedElementSoundsAsTheMainWindowsElement_data() {
        QTest::addColumn<int>("wpm");
        QTest::addColumn<int>("paddle");
        QTest::addColumn<int>("tempo"); // the main window's dot in ms
        QTest::addColumn<int>("sign");
        QTest::newRow("dot at 20 WPM") << 20 << int(Qt::Key_BracketLeft) << 60 << int(Key::BE);
        QTest::newRow("dot at 24 WPM") << 24 << int(Qt::Key_BracketLeft) << 50 << int(Key::BE);
        QTest::newRow("dash at 24 WPM") << 24 << int(Qt::Key_BracketRight) << 50 << int(Key::BT);
        QTest::newRow("dot at 40 WPM") << 40 << int(Qt::Key_BracketLeft) << 30 << int(Key::BE);
    }
    void aKeyedElementSoundsAsTheMainWindowsElement() {
        QFETCH(int, wpm);
        QFETCH(int, paddle);
        QFETCH(int, tempo);
        QFETCH(int, sign);
        w->SBTempo->setValue(tempo);
        QTest::mouseClick(w->SignButton(static_cast<Key>(sign)), Qt::LeftButton);
        play(1s);
        const std::vector<audio::Sample> clicked = firstTone();
        QVERIFY(!clicked.empty());

        sink->clear();
        s->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), s);
        s->CBKey->setCurrentIndex(2); // iambic B
        s->SEWpm->setValue(wpm);
        QTest::keyPress(s, Qt::Key(paddle));
        play(20ms); // let go within the element: one element
        QTest::keyRelease(s, Qt::Key(paddle));
        play(1s);
        QCOMPARE(tones().size(), std::size_t{1});
        const std::vector<audio::Sample> keyed = firstTone();
        QCOMPARE(keyed.size(), clicked.size());
        QVERIFY2(keyed == clicked, "the same samples");
    }

    // Both paddles held for a second: dots and dashes in turn, each element and gap
    // exactly as long as the speed makes it, however seldom the window's timer fires.
    void theKeyersRhythmIsExactWhateverTheTimer_data() {
        QTest::addColumn<int>("serviceMs");
        QTest::newRow("every ms") << 1;
        QTest::newRow("every 7 ms") << 7;
        QTest::newRow("every 13 ms") << 13;
    }
    void theKeyersRhythmIsExactWhateverTheTimer() {
        QFETCH(int, serviceMs);
        s->CBKey->setCurrentIndex(2); // iambic B
        s->SEWpm->setValue(20);       // a dot of 60 ms
        const std::size_t dot = 60 * kMs;
        QTest::keyPress(s, Qt::Key_BracketLeft);
        QTest::keyPress(s, Qt::Key_BracketRight);
        for (int ms = 0; ms < 1000; ++ms) {
            sink->advance(kMs);
            clock += 1ms;
            if (ms % serviceMs == 0)
                w->soundQueue().service();
        }
        QTest::keyRelease(s, Qt::Key_BracketLeft);
        QTest::keyRelease(s, Qt::Key_BracketRight);
        play(1s);
        const auto heard = tones();
        QVERIFY2(heard.size() >= 7, qPrintable(QString::number(heard.size())));
        // Where a tone is heard within its element, as the main window renders it. The
        // first tone opens the recording, so its end places the elements.
        auto model = [](std::size_t mark) {
            return test::HeardSpan(audio::ToneSamples(mark, 800, audio::kSampleRate));
        };
        const std::size_t origin =
            heard[0].begin + heard[0].length - model(dot).begin - model(dot).length;
        std::size_t start = 0;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const std::size_t mark = (i % 2 == 0 ? 1 : 3) * dot;
            QCOMPARE(heard[i].begin + heard[i].length - origin,
                     start + model(mark).begin + model(mark).length);
            if (i > 0)
                QCOMPARE(heard[i].begin - origin, start + model(mark).begin);
            start += mark + dot;
        }
    }

    void keyingKeysNeverTypeIntoAField() {
        s->SEItems->setFocus();
        QTRY_VERIFY(s->SEItems->hasFocus());
        const QString before = s->SEItems->text();
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_BracketLeft, Qt::Key_BracketRight}) {
            QTest::keyPress(s->SEItems, key);
            play(50ms);
            QTest::keyRelease(s->SEItems, key);
            play(200ms);
        }
        QCOMPARE(s->SEItems->text(), before);
        QVERIFY(sink->sampleCount() > 0);
    }

    void returnChecksAndTheHistoryGetsALine() {
        s->CBExercise->setCurrentIndex(0); // free keying
        keyOnSpace(test::KeyText(U"PARIS", Layout::Lat, test::Sender{}));
        play(100ms);
        QTest::keyClick(s, Qt::Key_Return);
        QVERIFY(s->result());
        QCOMPARE(s->EDecoded->toPlainText(), QStringLiteral("PARIS"));
        QVERIFY(!s->LTiming->text().isEmpty());
        QCOMPARE(s->LHistory->text(), QStringLiteral("Saved to the history."));
        const QByteArray history = ReadBytes(historyPath());
        QCOMPARE(history.count('\n'), 2); // the heading and the run
        QVERIFY2(history.contains("\tPARIS\t"), history.constData());
        // The progress charts read in words, each with its own measure.
        QStringList summaries;
        for (const ChartTable* table : s->findChildren<ChartTable*>())
            summaries << table->summary();
        QVERIFY2(summaries.filter(QStringLiteral("Timing spread over 1 run: ")).size() == 1,
                 qPrintable(summaries.join(QStringLiteral(" | "))));
    }

    void echoSoundsAnItemAndTheAnswerKeyedBackIsScored() {
        s->CBSource->setCurrentIndex(1); // Lat
        s->SELesson->setValue(2);
        s->CBExercise->setCurrentIndex(2); // echo
        QVERIFY(s->drill());
        // The item sounds after a short pause, through the sidetone.
        QTRY_VERIFY(sink->sampleCount() > 0);
        const std::u32string item = s->drill()->Item();
        const int wpm = s->drill()->Wpm();
        play(3s);
        test::Sender sender;
        sender.dot = DotOf(wpm);
        keyOnSpace(test::KeyText(item, Layout::Lat, sender));
        play(300ms);
        QTest::keyClick(s, Qt::Key_Return);
        QCOMPARE(s->drill()->Answers().size(), std::size_t{1});
        QVERIFY(s->drill()->Answers()[0].right);
        const QByteArray history = ReadBytes(historyPath());
        QVERIFY2(history.contains("\techo\t"), history.constData());
        QVERIFY2(history.contains("\t100.0\t"), history.constData());
    }
};

QTEST_MAIN(SendingWindowTest)
#include "sending_window_test.moc"
