// The sending practice window under Qt Test, offscreen, opened from the main window's
// menu: keys held on the keyboard sound on a recording whose clock the test moves.
#include "gui/practice/chart_table.h"
#include "gui/practice/serial_key_box.h"
#include "gui/practice/sound_key_box.h"
#include "gui/practice/USending.h"
#include "gui/quon.h"

#include "sending/sending_history.h"
#include "sending_fixture.h"
#include "timeline_analysis.h"

#include "audio/live_tone.h"
#include "audio/recording_sink.h"
#include "audio/sound_input.h"
#include "audio/tone_shape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBrowser>
#include <QtTest>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

using namespace kelvo;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kMs = audio::kSampleRate / 1000;

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A serial port's lines as the test moves them: each change at a time of the keying clock;
// an unplugged adapter makes the wait fail.
struct FakePort {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<KeyTime, ModemLineSet>> changes;
    std::optional<KeyTime> unplugged;
    bool woken = false;

    void change(KeyTime at, ModemLineSet lines) {
        const std::lock_guard lock(mutex);
        changes.emplace_back(at, lines);
        changed.notify_all();
    }
    void unplug(KeyTime at) {
        const std::lock_guard lock(mutex);
        unplugged = at;
        changed.notify_all();
    }
};

class FakeLines : public ModemLines {
public:
    FakeLines(std::shared_ptr<FakePort> port, TimePoint origin)
        : port_(std::move(port)), origin_(origin) {}
    void Open(const std::string&) override {}
    bool Wait() override {
        std::unique_lock lock(port_->mutex);
        port_->changed.wait(
            lock, [this] { return port_->woken || port_->unplugged || !port_->changes.empty(); });
        if (port_->woken)
            return false;
        if (!port_->changes.empty()) {
            now_ = port_->changes.front().first;
            lines_ = port_->changes.front().second;
            port_->changes.pop_front();
            return true;
        }
        now_ = *port_->unplugged;
        throw SerialKeyError("The adapter went away.");
    }
    ModemLineSet Read() override {
        const std::lock_guard lock(port_->mutex);
        return lines_;
    }
    void Wake() override {
        const std::lock_guard lock(port_->mutex);
        port_->woken = true;
        port_->changed.notify_all();
    }
    TimePoint Now() const override {
        const std::lock_guard lock(port_->mutex);
        return origin_ + now_;
    }

private:
    std::shared_ptr<FakePort> port_;
    TimePoint origin_;
    ModemLineSet lines_ = 0;
    KeyTime now_{0};
};

constexpr ModemLineSet kCts = static_cast<unsigned>(ModemLine::Cts);

// A sound input whose samples the test hands over, heard from a time of the keying clock.
struct FakeSound {
    std::mutex mutex;
    std::vector<float> samples;
    std::string failure;

    void push(const std::vector<float>& more) {
        const std::lock_guard lock(mutex);
        samples.insert(samples.end(), more.begin(), more.end());
    }
};

class FakeCapture : public audio::SoundCapture {
public:
    FakeCapture(std::shared_ptr<FakeSound> sound, TimePoint origin)
        : sound_(std::move(sound)), origin_(origin) {}
    void Take(std::vector<float>& out) override {
        const std::lock_guard lock(sound_->mutex);
        out.insert(out.end(), sound_->samples.begin(), sound_->samples.end());
        sound_->samples.clear();
    }
    int sampleRate() const override { return 48000; }
    std::optional<TimePoint> origin() const override { return origin_; }
    std::string failure() override {
        const std::lock_guard lock(sound_->mutex);
        return sound_->failure;
    }

private:
    std::shared_ptr<FakeSound> sound_;
    TimePoint origin_;
};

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

    void serialPortShowsItsPortLinesAndWiring() {
        // No real port is opened by a test: this one blocks until the window lets it go.
        s->setSerialLines([origin = s->serialOrigin()] {
            return std::make_unique<FakeLines>(std::make_shared<FakePort>(), origin);
        });
        SerialKeyBox* box = s->SerialBox;
        QVERIFY(!box->isVisible());
        const int serial = s->CBKey->findText(QStringLiteral("Serial port"));
        QVERIFY(serial > 0);
        s->CBKey->setCurrentIndex(serial);
        QVERIFY(s->serialKey());
        QVERIFY(box->isVisible());
        QVERIFY2(!s->KeyArea->isVisible(), "the mouse key gives way to the port's settings");
        for (QWidget* c : std::initializer_list<QWidget*>{
                 box->CBPort, box->BRefresh, box->CBSerialKey, box->CBKeyLine, box->CBDashLine,
                 box->LWiring, box->LSerialState}) {
            QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        }
        QStringList lines;
        for (int i = 0; i < box->CBKeyLine->count(); ++i)
            lines << box->CBKeyLine->itemText(i);
        QCOMPARE(lines, QStringList({"CTS", "DSR", "DCD", "RI"}));
        // The common wiring, as the text explains it.
        QCOMPARE(box->CBKeyLine->currentText(), QStringLiteral("CTS"));
        QCOMPARE(box->CBDashLine->currentText(), QStringLiteral("DSR"));
        QVERIFY2(box->LWiring->text().contains(QStringLiteral("the key between RTS and CTS")),
                 qPrintable(box->LWiring->text()));
        QVERIFY(!s->SEWpm->isEnabled());
        if (box->CBPort->count() == 0)
            QCOMPARE(box->LSerialState->text(),
                     QStringLiteral("No serial port was found: plug the adapter in and press "
                                    "\"Refresh\"."));

        // Paddles: the keyer's speed and the dash line apply.
        box->CBSerialKey->setCurrentIndex(2);
        box->CBDashLine->setCurrentIndex(box->CBDashLine->findText(QStringLiteral("DCD")));
        QCOMPARE(s->keyingOptions().key, SendingKey::IambicB);
        QVERIFY(s->SEWpm->isEnabled() && s->CBReverse->isEnabled());
        QVERIFY2(
            box->LWiring->text().contains(QStringLiteral("dot paddle between RTS and CTS")) &&
                box->LWiring->text().contains(QStringLiteral("dash paddle between DTR and DCD")),
            qPrintable(box->LWiring->text()));
        QCOMPARE(box->wiring(), (SerialWiring{ModemLine::Cts, ModemLine::Dcd}));

        s->CBKey->setCurrentIndex(0);
        QVERIFY(!box->isVisible());
        QVERIFY(s->KeyArea->isVisible());
        QCOMPARE(s->keyingOptions().key, SendingKey::Straight);
    }

    // A straight key on CTS through a fake port: the tone as long as the key was held,
    // each edge at the time the line changed; the adapter unplugged while the key is down
    // lets go of it there and says so.
    void aKeyOnTheSerialPortSoundsUntilItsAdapterGoes() {
        auto port = std::make_shared<FakePort>();
        s->setSerialLines([port, origin = s->serialOrigin()] {
            return std::make_unique<FakeLines>(port, origin);
        });
        const QString path = QStringLiteral("/dev/ttyUSB0");
        s->SerialBox->setPorts({path.toStdString()});
        s->CBKey->setCurrentIndex(s->CBKey->findText(QStringLiteral("Serial port")));
        QTRY_COMPARE(s->SerialBox->LSerialState->text(), QStringLiteral("Keying on /dev/ttyUSB0."));

        QTest::keyPress(s, Qt::Key_Space); // the keyboard does not key now
        QTest::keyRelease(s, Qt::Key_Space);
        QVERIFY(s->session().keying().empty());

        const KeyTime down = clock;
        port->change(down, kCts);
        QTRY_COMPARE(s->session().keying().size(), std::size_t{1});
        play(120ms);
        const KeyTime up = clock;
        port->change(up, 0);
        QTRY_COMPARE(s->session().keying().size(), std::size_t{2});
        play(300ms);
        QCOMPARE(s->session().keying(), (Keying{{true, down}, {false, up}}));
        const auto heard = tones();
        QCOMPARE(heard.size(), std::size_t{1});
        const std::size_t wanted = 120 * kMs + audio::kRampSamples;
        QVERIFY2(heard[0].length + 8 >= wanted && heard[0].length <= wanted + 8,
                 qPrintable(QString::number(heard[0].length)));

        const KeyTime again = clock;
        port->change(again, kCts);
        QTRY_COMPARE(s->session().keying().size(), std::size_t{3});
        play(60ms);
        const KeyTime gone = clock;
        port->unplug(gone);
        QTRY_COMPARE(s->SerialBox->LSerialState->text(), QStringLiteral("The adapter went away."));
        QCOMPARE(s->session().keying().back(), (KeyEdge{false, gone}));
        play(300ms);
        QVERIFY(!s->session().Sounding(clock));
        QCOMPARE(tones().size(), std::size_t{2});

        // Back to the keyboard: the Space bar keys again.
        s->CBKey->setCurrentIndex(0);
        QTest::keyPress(s, Qt::Key_Space);
        QCOMPARE(s->session().keying().size(), std::size_t{5});
        QTest::keyRelease(s, Qt::Key_Space);
    }

    // A machine without any sound input: the box says so, and nothing is opened.
    void noSoundInputSaysWhatToDo() {
        s->SoundBox->setInputs({});
        s->CBKey->setCurrentIndex(4);
        QVERIFY(s->SoundBox->isVisible());
        QCOMPARE(s->SoundBox->CBSoundInput->count(), 1);
        QCOMPARE(s->SoundBox->LSoundState->text(),
                 QStringLiteral("No sound input was found: plug in a microphone or choose "
                                "another input, then press \"Refresh\"."));
        QVERIFY(!s->soundKeying());
    }

    // The fifth key: a key of the learner's own heard through the sound input. The mouse's
    // key gives way to the input's box, the keyboard does not key, kelvo sounds no tone
    // while the tone heard decodes, and the check saves the run as keyed with "sound".
    void aKeyHeardThroughTheSoundInputDecodesWithoutASidetone() {
        auto sound = std::make_shared<FakeSound>();
        std::vector<std::string> opened;
        s->setSoundCapture([this, sound, &opened](const std::string& input) {
            opened.push_back(input);
            return std::make_unique<FakeCapture>(sound, s->serialOrigin() + clock);
        });
        SoundKeyBox* box = s->SoundBox;
        QVERIFY(!box->isVisible());
        QCOMPARE(s->CBKey->itemText(4), QStringLiteral("Sound input (microphone or line in)"));
        s->CBExercise->setCurrentIndex(0); // free keying
        s->CBKey->setCurrentIndex(4);
        QVERIFY(s->soundKey());
        QCOMPARE(s->keyingOptions().key, SendingKey::Sound);
        QVERIFY(box->isVisible());
        QVERIFY2(!s->KeyArea->isVisible(), "the mouse key gives way to the input's box");
        QVERIFY(!s->SerialBox->isVisible());
        QVERIFY(!s->SEWpm->isEnabled() && !s->CBReverse->isEnabled());
        for (QWidget* c :
             std::initializer_list<QWidget*>{box->CBSoundInput, box->BSoundRefresh, box->PBLevel,
                                             box->BSayLevel, box->LHeard, box->LSoundState}) {
            QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        }
        QCOMPARE(box->CBSoundInput->itemText(0), QStringLiteral("Default input"));
        QCOMPARE(opened, std::vector<std::string>{""});
        QVERIFY2(box->LSoundState->text().startsWith(QStringLiteral("Listening to the default")),
                 qPrintable(box->LSoundState->text()));

        QTest::keyPress(s, Qt::Key_Space); // the keyboard does not key now
        QTest::keyRelease(s, Qt::Key_Space);
        QVERIFY(s->session().keying().empty());

        // "PARIS" at 15 WPM in noise 10 dB under the tone, a second and a half in.
        const KeyTime from = clock;
        const Keying keyed = KeyingOf(test::KeyText(U"PARIS", Layout::Lat, {DotOf(15)}), 1500ms);
        const std::vector<float> heard =
            test::KeyedSound(keyed, keyed.back().at + 2s, {48000, 700, 0.3f, 10.0, 3});
        sound->push(heard);
        QTRY_COMPARE_WITH_TIMEOUT(s->EDecoded->toPlainText().trimmed(), QStringLiteral("PARIS"),
                                  20000);
        QCOMPARE(s->session().keying().size(), keyed.size());
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            const KeyTime off = s->session().keying()[i].at - (from + keyed[i].at);
            QVERIFY2(std::chrono::abs(off) <= 5ms,
                     qPrintable(QStringLiteral("edge %1 off by %2 us").arg(i).arg(off.count())));
        }
        // The meter and the tone heard follow a few times a second.
        QTRY_VERIFY2(box->PBLevel->value() > -20,
                     qPrintable(QString::number(box->PBLevel->value())));
        QTRY_VERIFY2(box->LHeard->text().contains(QStringLiteral("700 Hz")),
                     qPrintable(box->LHeard->text()));
        QVERIFY(box->levelInWords().startsWith(QStringLiteral("Input level: ")));
        play(500ms);
        QVERIFY2(!s->tone(), "no sidetone joins the queue");
        QVERIFY2(tones().empty(), "kelvo sounds nothing of its own");

        QTest::keyClick(s, Qt::Key_Return);
        QVERIFY(s->result());
        const QByteArray history = ReadBytes(historyPath());
        QVERIFY2(history.contains("\tfree\t\tsound\tLat\t\tPARIS\t"), history.constData());
        QVERIFY2(s->LTiming->text().contains(QStringLiteral("dash/dot ratio")),
                 qPrintable(s->LTiming->text()));

        // The next text: listening goes on, and the same keying decodes again.
        QTest::keyClick(s, Qt::Key_Return);
        QVERIFY(!s->result());
        QVERIFY(s->EDecoded->toPlainText().isEmpty());
        sound->push(heard);
        QTRY_COMPARE_WITH_TIMEOUT(s->EDecoded->toPlainText().trimmed(), QStringLiteral("PARIS"),
                                  20000);
        QCOMPARE(s->session().keying().size(), keyed.size());

        // Three seconds of nothing at all: the input is silent, and says what to check.
        sound->push(std::vector<float>(3 * 48000 + 4800, 0.0f));
        QTRY_COMPARE_WITH_TIMEOUT(box->LSoundState->text(),
                                  QStringLiteral("The input is silent: check the cable and the "
                                                 "input's level in the system's sound settings."),
                                  10000);
        // The input going away says so, and stops listening.
        {
            const std::lock_guard lock(sound->mutex);
            sound->failure =
                "The sound input went away: plug it in again, or choose another input.";
        }
        QTRY_COMPARE(box->LSoundState->text(),
                     QStringLiteral("The sound input went away: plug it in again, or choose "
                                    "another input."));

        // Back to the Space bar: the box hides, the key area shows, the keyboard keys.
        s->CBKey->setCurrentIndex(0);
        QVERIFY(!box->isVisible());
        QVERIFY(s->KeyArea->isVisible());
        QTest::keyPress(s, Qt::Key_Space);
        QCOMPARE(s->session().keying().size(), keyed.size() + 1);
        QTest::keyRelease(s, Qt::Key_Space);
    }
};

QTEST_MAIN(SendingWindowTest)
#include "sending_window_test.moc"
