// The callsign drill window under Qt Test, offscreen, opened from the main window's menu,
// with a sound device whose stream the test plays out at will.
#include "gui/practice/band_conditions_box.h"
#include "gui/practice/score_chart.h"
#include "gui/practice/snr_spin_box.h"
#include "gui/practice/UCallsigns.h"
#include "gui/quon.h"
#include "practice_window_fixture.h"

#include "calls/callsign_generator.h"
#include "drill/call_renderer.h"
#include "drill/drill_history.h"
#include "drill/drill_score.h"
#include "timeline_analysis.h"

#include "audio/recording_sink.h"
#include "ui/announcer.h"
#include "ui/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kelvo;

namespace {

std::u32string U32(const QString& text) {
    return text.toStdU32String();
}

// The call with its first character changed: one wrong.
QString OneWrong(const std::string& call) {
    QString typed = QString::fromStdString(call);
    // X becomes Y and anything else becomes X, so the first character always differs from the
    // call's and the length stays the same.
    typed[0] = typed[0] == QLatin1Char('X') ? QLatin1Char('Y') : QLatin1Char('X');
    return typed;
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each; the
// helpers stand outside that section so that they are not run as tests. QObject has to stay the
// first base, as moc requires.
class CallsignWindowTest : public QObject, test::PracticeWindowFixture {
    Q_OBJECT

private:
    TFCallsigns* c = nullptr;
    QStringList announced;

    QString historyPath() const { return QString::fromStdString(drill::DrillHistoryPath()); }

    // Reads the file anew at each call, so the tests check what was written to disk and not what
    // the window holds in memory.
    std::vector<drill::DrillRecord> savedRecords() const {
        return drill::LoadHistory(drill::DrillHistoryPath()).records;
    }

    // Starts an attempt at 20 WPM. The settings and the seed have to be in place before the click,
    // since the attempt is built from them; the seed fixes which calls come, so a test can work
    // them out beforehand. A step of 0 holds the speed.
    void startAttempt(int calls, std::uint32_t seed, int step = 2) {
        c->SESpeed->setValue(20);
        c->SEStep->setValue(step);
        c->SECalls->setValue(calls);
        c->setNextSeed(seed);
        QTest::mouseClick(c->BStart, Qt::LeftButton);
        QVERIFY(c->running());
    }

    // Types the answer and presses Return, as the learner would.
    void answer(const QString& typed) {
        // The keys go through the field's own event handling, and the result is there as soon as
        // this returns, so callers read results() at once.
        QTest::keyClicks(c->ECall, typed);
        QTest::keyClick(c->ECall, Qt::Key_Return);
    }

    // The next call begins after the pause, by its timer.
    void waitForNextCall() { QTRY_VERIFY(!c->pausing()); }

    // Whether the stream ends with the call now heard, as the drill renders it.
    bool streamEndsWithCurrentCall() const {
        const std::vector<audio::Sample>& call = c->currentSound().samples;
        const std::vector<audio::Sample>& all = sink->streamed;
        // An empty call would match any stream, and a stream shorter than the call would put the
        // start of the comparison before its first sample; both are ruled out before std::equal
        // runs.
        return !call.empty() && all.size() >= call.size() &&
               std::equal(call.begin(), call.end(), all.end() - static_cast<long>(call.size()));
    }

    void writeHistory(const std::vector<drill::DrillRecord>& records) {
        QDir().mkpath(QFileInfo(historyPath()).path());
        // The old file goes first because records are appended: what is left holds the given
        // records alone, in the given order.
        QFile::remove(historyPath());
        for (const drill::DrillRecord& r : records)
            drill::AppendRecord(drill::DrillHistoryPath(), r);
    }

private slots:
    void init() {
        announced.clear();
        // Removed before the window opens, because the window reads the history when it is shown;
        // otherwise one test's attempts would appear in the next one's tables.
        QFile::remove(historyPath());
        c = openFrom(&TFKelvo::MPCallsigns, &TFKelvo::callsignWindow);
        QVERIFY(c);
        // Connected once the window is open, so the list holds what is announced from here on.
        connect(&ui::Announcer::of(c), &ui::Announcer::announced, this,
                [this](const QString& text) { announced << text; });
    }

    void cleanup() {
        // Qt Test calls this after a failed test too, so no window is carried over into the next
        // one.
        closeAll();
    }

    void menuOpensOneWindowThatKeepsItsSettingsAndSoundsNothing() {
        const QList<QAction*> practice = w->MPractice->actions();
        // indexOf gives -1 for an action that is not in the menu, while the right side is never
        // below 0, so a missing drill entry fails here as well.
        QCOMPARE(practice.indexOf(w->MPCallsigns), practice.indexOf(w->MPSend) + 1);
        QCOMPARE(w->MPCallsigns->text(), QStringLiteral("Callsign drill ..."));
        QCOMPARE(c->windowTitle(), QStringLiteral("Callsign drill"));
        QVERIFY(c->isWindow() && !c->isModal());
        QCOMPARE(c->Pages->count(), 3);
        QCOMPARE(c->Pages->tabText(0), QStringLiteral("Drill"));
        QCOMPARE(c->Pages->tabText(1), QStringLiteral("Progress"));
        QCOMPARE(c->Pages->tabText(2), QStringLiteral("Band conditions"));
        // The defaults: the speed shown as characters too, the pitch the main window's tone
        // within the drill's range.
        QCOMPARE(c->SEStep->value(), 2);
        QCOMPARE(c->SECalls->value(), 50);
        QCOMPARE(c->SECalls->minimum(), 1);
        QCOMPARE(c->SECalls->maximum(), 200);
        // A main window tone of 300 Hz would show as 400, and one of 1200 as 1000.
        QCOMPARE(c->SEPitch->value(), std::clamp(w->keyer().state().ToneFreq, 400, 1000));
        c->SESpeed->setValue(20);
        // A word counts as five characters, as in PARIS: 20 * 5 = 100.
        QCOMPARE(c->LCpm->text(), QStringLiteral("100 characters per minute"));
        c->SEStep->setValue(0);
        // The lowest step is shown as a word instead of a number.
        QCOMPARE(c->SEStep->text(), QStringLiteral("fixed"));
        QCOMPARE(c->CBCalls->currentText(), QStringLiteral("Generated calls"));
        QCOMPARE(c->CBBand->currentIndex(), 0); // Off
        QVERIFY(!c->CBPortable->isChecked() && !c->settings().portable);
        c->CBPortable->setChecked(true);
        QVERIFY(c->settings().portable);
        c->CBPortable->setChecked(false);

        // 7 differs from the default of 50, so finding it again below shows that the setting was
        // kept and not set afresh.
        c->SECalls->setValue(7);
        c->close();
        QVERIFY(!c->isVisible());
        w->MPCallsigns->trigger();
        // The same pointer as before: closing only hides the window, and the menu shows it again.
        QCOMPARE(w->callsignWindow(), c);
        QCOMPARE(c->SECalls->value(), 7);
        // The queue is serviced first, so that a sound still waiting in it would have its chance
        // to reach the sink before the sink is found empty.
        w->soundQueue().service();
        QVERIFY(sink->samples().empty() && sink->streamed.empty()); // opening sounds nothing
    }

    // Three calls with a fixed seed: right, one wrong, and right after hearing it again.
    void aScriptedAttemptScoresEachCallAndStepsTheSpeed() {
        startAttempt(3, 77);
        // A second generator with the attempt's seed gives the same calls. The braces below
        // evaluate their entries from left to right, so the calls stand in the order drawn.
        calls::CallsignGenerator generator(77);
        const std::string expected[] = {generator.Next(), generator.Next(), generator.Next()};
        // Start at 20; the right answer adds the step of 2, the wrong one takes it off again: 20,
        // 22, 20.
        const double speeds[] = {20, 22, 20};
        // The first answer is typed in lower case and still has to count as right.
        const QString typed[] = {QString::fromStdString(expected[0]).toLower(),
                                 OneWrong(expected[1]), QString::fromStdString(expected[2])};
        const int rate = w->timeline().sink().sampleRate();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(c->attempt()->currentCall(), expected[i]);
            QCOMPARE(c->attempt()->currentWpm(), speeds[i]);
            // Heard as the drill renders the call at its speed and pitch, clean.
            const drill::RenderedCall want =
                drill::RenderCall(expected[i], speeds[i], c->SEPitch->value(), rate, {},
                                  77 + static_cast<std::uint64_t>(i));
            // The lengths are compared first because a mismatch there prints two numbers, while
            // the comparison of the samples only says that they differ.
            QCOMPARE(c->currentSound().samples.size(), want.samples.size());
            QVERIFY(c->currentSound().samples == want.samples);
            QVERIFY(streamEndsWithCurrentCall());
            // F6 sounds the call again: the same samples are added to the stream a second time.
            // This one repeat is also what keeps the otherwise complete attempt off the top list,
            // as checked below.
            if (i == 2) {
                const std::size_t before = sink->streamed.size();
                QTest::keyClick(c->ECall, Qt::Key_F6);
                QCOMPARE(sink->streamed.size(), before + want.samples.size());
                QVERIFY(streamEndsWithCurrentCall());
            }
            answer(typed[i]);
            const drill::CallResult& r = c->attempt()->results().back();
            // The score is worked out here apart from the window, from the call, the typed text
            // and the speed the call was sent at.
            const drill::CallScore score = drill::ScoreCall(
                U32(QString::fromStdString(expected[i])), U32(typed[i]), speeds[i]);
            QCOMPARE(r.score.points, score.points);
            QCOMPARE(r.score.wrong, score.wrong);
            QCOMPARE(r.wpm, speeds[i]);
            // The whole call had sounded, its tail too, before the first key.
            QVERIFY(r.recognitionMs);
            QVERIFY2(*r.recognitionMs >= drill::kTailMs - 1,
                     qPrintable(QString::number(*r.recognitionMs)));
            QCOMPARE(c->TCalls->rowCount(), i + 1);
            QCOMPARE(c->TCalls->item(i, 0)->text(), QString::fromStdString(expected[i]));
            QCOMPARE(c->TCalls->item(i, 2)->text(), QString::number(score.points));
            QVERIFY(c->ECall->text().isEmpty());
            // The pause stands between calls only; the last answer ends the attempt at once, so
            // there is nothing to wait for after it.
            if (i < 2) {
                QVERIFY(c->pausing());
                waitForNextCall();
            }
        }
        QVERIFY(!c->running());
        const auto& results = c->attempt()->results();
        // The next speed is worked out for the last call too, although no call follows: 20 + 2 =
        // 22.
        QCOMPARE(results[0].nextWpm, 22.0);
        QCOMPARE(results[1].nextWpm, 20.0);
        QCOMPARE(results[2].nextWpm, 22.0);
        QVERIFY(results[0].score.right() && !results[1].score.right());
        // Column 3 shows the speed that follows the answer: this call was sent at 22 and missed,
        // so it reads 20.
        QCOMPARE(c->TCalls->item(1, 3)->text(), QStringLiteral("20 WPM"));

        // Each result spoken, then the score.
        const QString call0 = QString::fromStdString(expected[0]);
        const QString call1 = QString::fromStdString(expected[1]);
        QVERIFY(announced.contains(QStringLiteral("%1 right, %2 points, next 22 WPM")
                                       .arg(call0)
                                       .arg(results[0].score.points)));
        QVERIFY(announced.contains(QStringLiteral("%1: typed %2, 1 wrong, %3 points, next 20 WPM")
                                       .arg(call1, typed[1])
                                       .arg(results[1].score.points)));
        const int total =
            results[0].score.points + results[1].score.points + results[2].score.points;
        // The best speed is 22 although the one call sent at 22 was missed. More sentences follow
        // this text on the label, hence startsWith below.
        const QString summary =
            QStringLiteral("Score %1. Best speed 22 WPM. 2 of 3 calls right.").arg(total);
        QVERIFY2(c->LSummary->text().startsWith(summary), qPrintable(c->LSummary->text()));
        QVERIFY2(c->LSummary->text().contains(QStringLiteral("Not for the top list: repeated.")),
                 qPrintable(c->LSummary->text()));
        // The summary has to come after the third call's own result, so that it is the last thing
        // spoken.
        QVERIFY(announced.last().startsWith(summary));

        // An attempt that is not for the top list is still saved, with its mark, and still appears
        // in the chart of scores.
        const auto saved = savedRecords();
        QCOMPARE(saved.size(), 1u);
        QCOMPARE(saved[0].score, total);
        QCOMPARE(saved[0].callsRight, 2);
        QCOMPARE(saved[0].callsSent, 3);
        QVERIFY(!saved[0].topList && !saved[0].partial);
        QCOMPARE(c->TTop->rowCount(), 0); // repeated: not for the top list
        QCOMPARE(c->ChartScores->runs(), std::vector<double>{double(total)});
    }

    // Return on an empty field does nothing; typing while the call sounds is taken, and a
    // call known before its end was known at once.
    void typingBeforeTheCallHasSoundedIsAllowed() {
        // The sink now holds the stream back, so the call is still sounding while the keys below
        // are pressed.
        sink->setPlaysAtOnce(false);
        startAttempt(2, 5);
        QVERIFY(c->player().playing());
        QTest::keyClick(c->ECall, Qt::Key_Return);
        // Blanks alone count as an empty field: Return after them gives no result. They are
        // cleared before the real answer is typed.
        QTest::keyClicks(c->ECall, QStringLiteral("   "));
        QTest::keyClick(c->ECall, Qt::Key_Return);
        QVERIFY(c->attempt()->results().empty());
        c->ECall->clear();
        answer(QString::fromStdString(c->attempt()->currentCall()));
        QCOMPARE(c->attempt()->results().size(), 1u);
        // The answer came before the call had ended, so the time is 0, neither negative nor
        // missing.
        QCOMPARE(c->attempt()->results()[0].recognitionMs, std::optional<double>(0));
        QVERIFY(!c->player().playing()); // the rest of the call is not sounded
        QVERIFY(c->attempt()->results()[0].score.right());
    }

    void escapeEndsTheAttemptAndSavesItAsPartlyDone() {
        startAttempt(3, 9);
        answer(QString::fromStdString(c->attempt()->currentCall()));
        waitForNextCall();
        // Escape comes while the second call is waiting for its answer. That call is dropped: the
        // attempt counts one call sent, not two and not the three planned.
        QTest::keyClick(c->ECall, Qt::Key_Escape);
        QVERIFY(!c->running());
        QVERIFY(c->attempt()->partial());
        QVERIFY2(c->LSummary->text().contains(QStringLiteral("Not for the top list: ended early.")),
                 qPrintable(c->LSummary->text()));
        QVERIFY(c->LSummary->text().contains(QStringLiteral("1 of 1 calls right.")));
        QCOMPARE(c->LHistory->text(), QStringLiteral("Saved to the history."));
        const auto saved = savedRecords();
        QCOMPARE(saved.size(), 1u);
        QVERIFY(saved[0].partial && !saved[0].topList);
        QCOMPARE(saved[0].callsSent, 1);
        // The line as the history file holds it, after its heading.
        QFile file(historyPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Trimming first takes off the final line break, which would otherwise give an empty last
        // entry and spoil the count of two lines.
        const QStringList lines =
            QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1], QString::fromStdString(drill::FormatRecord(saved[0])).trimmed());
        // The last two columns are the top list mark and the partial mark, in that order.
        QVERIFY(lines[1].endsWith(QStringLiteral("\tno\tyes")));

        // Escape at once: nothing answered, nothing saved.
        startAttempt(3, 10);
        QTest::keyClick(c->ECall, Qt::Key_Escape);
        QVERIFY(!c->running());
        // Still the one record of the first attempt.
        QCOMPARE(savedRecords().size(), 1u);
    }

    void aFixedSpeedHoldsTheSpeedAndIsNotForTheTopList() {
        startAttempt(2, 3, 0);
        // A wrong answer is the one to try here: with a step of 2 it lowers the speed, as the
        // scripted attempt shows going from 22 to 20.
        answer(OneWrong(c->attempt()->currentCall()));
        waitForNextCall();
        QCOMPARE(c->attempt()->currentWpm(), 20.0);
        answer(QString::fromStdString(c->attempt()->currentCall()));
        QVERIFY(!c->running());
        // Both calls were answered and neither was repeated, so the fixed speed alone keeps the
        // attempt off the list.
        QVERIFY(c->LSummary->text().contains(QStringLiteral("Not for the top list: speed fixed.")));
    }

    void aFullAttemptCountsForTheTopList() {
        // One call is enough for a full attempt: it has a step, no repeat and no early end, the
        // three things that keep the other attempts here off the list.
        startAttempt(1, 4);
        answer(QString::fromStdString(c->attempt()->currentCall()));
        QVERIFY(!c->running());
        QVERIFY2(c->LSummary->text().contains(QStringLiteral("It counts for the top list.")),
                 qPrintable(c->LSummary->text()));
        // Column 0 holds the rank, so the score is in column 1.
        QCOMPARE(c->TTop->rowCount(), 1);
        QCOMPARE(c->TTop->item(0, 1)->text(), QString::number(c->attempt()->score()));
    }

    void topListShowsSavedAttemptsBestFirst() {
        // The records differ in score, top list mark and time only, so the order of the rows can
        // come from nothing else.
        auto record = [](int score, bool top, const char* time) {
            drill::DrillRecord r;
            r.time = time;
            r.score = score;
            r.callsRight = 10;
            r.callsSent = 12;
            r.startWpm = 20;
            r.bestWpm = 26;
            r.settings = "20 WPM";
            r.topList = top;
            return r;
        };
        // Written in the order of time, which is not the order of score. The highest score, 999,
        // is not for the top list: it must be missing there and present in the progress.
        writeHistory({record(100, true, "2026-01-01T10:00:00Z"),
                      record(300, true, "2026-01-02T10:00:00Z"),
                      record(999, false, "2026-01-03T10:00:00Z"),
                      record(200, true, "2026-01-04T10:00:00Z")});
        // init() opened the window before these records were written, so it has to be shown again
        // to read them.
        c->close();
        w->MPCallsigns->trigger(); // shown again: read again
        QCOMPARE(c->TTop->rowCount(), 3);
        const char* scores[] = {"300", "200", "100"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(c->TTop->item(row, 0)->text(), QString::number(row + 1));
            QCOMPARE(c->TTop->item(row, 1)->text(), QString::fromLatin1(scores[row]));
        }
        QCOMPARE(c->TTop->item(0, 2)->text(), QStringLiteral("26 WPM"));
        QCOMPARE(c->TTop->item(0, 3)->text(), QStringLiteral("10 of 12"));
        // Only the date is shown of the time saved.
        QCOMPARE(c->TTop->item(0, 4)->text(), QStringLiteral("2026-01-02"));
        // The progress: every attempt in the order made, as a chart and a table.
        QCOMPARE(c->ChartScores->runs(), (std::vector<double>{100, 300, 999, 200}));
        auto* table = c->findChild<QTableWidget*>(QStringLiteral("ScoreChartTable"));
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 4);
        // The description takes in every attempt, so its best is the 999 that the top list leaves
        // out.
        QCOMPARE(table->accessibleDescription(),
                 QStringLiteral("Score over 4 attempts: last 200, best 999"));
    }

    void callsComeFromAFileShuffled() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("calls.txt"));
        {
            // The inner block closes the file, which writes out its buffer, before the window
            // reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Three lines are calls, k1abc among them in lower case. The comment and the blank
            // line are passed over without being counted, so "not a call" is the one line reported
            // as skipped.
            file.write("# my list\nDL1ABC\nk1abc\n\nnot a call\nG4XYZ\n");
        }
        c->loadCallFile(path);
        QCOMPARE(c->LCallFile->text(), QStringLiteral("calls.txt: 3 calls read, 1 line skipped."));
        // Loading a file also selects the file entry in the box, without the user choosing it.
        QCOMPARE(c->CBCalls->currentIndex(), TFCallsigns::kFileItem);
        QVERIFY(c->settings().fromFile);
        startAttempt(5, 21);
        QCOMPARE(c->attempt()->size(), 3u); // a short file gives fewer calls
        QStringList heard;
        // The window decides when the attempt is over. The last answer clears running(), so the
        // wait is skipped then, as no further call will come.
        while (c->running()) {
            heard << QString::fromStdString(c->attempt()->currentCall());
            answer(heard.last());
            if (c->running())
                waitForNextCall();
        }
        // Sorted because the calls are heard in shuffled order: the test asks that each comes
        // exactly once, with k1abc heard as K1ABC.
        heard.sort();
        QCOMPARE(heard, (QStringList{QStringLiteral("DL1ABC"), QStringLiteral("G4XYZ"),
                                     QStringLiteral("K1ABC")}));

        // A file without a call: said so, and the calls are generated again.
        const QString empty = dir.filePath(QStringLiteral("empty.txt"));
        {
            QFile file(empty);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("# nothing\nhello world\n");
        }
        c->loadCallFile(empty);
        // The message box is caught by the fixture and kept in boxes, so the test goes on without
        // anyone closing it.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(QStringLiteral("empty.txt")), qPrintable(boxes[0].text));
        // The earlier file's calls are not kept: the choice returns to the generated ones.
        QCOMPARE(c->CBCalls->currentIndex(), TFCallsigns::kGeneratedItem);
        QVERIFY(!c->settings().fromFile);
    }

    // Choosing the file opens the dialog without waiting for it; cancelled with no file
    // read, the calls stay generated.
    void choosingAFileOpensADialogThatDoesNotWait() {
        c->CBCalls->setCurrentIndex(TFCallsigns::kFileItem);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit c->CBCalls->activated(TFCallsigns::kFileItem);
        auto* dialog = c->findChild<QFileDialog*>(QStringLiteral("CallFileDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Rejecting the dialog stands for the user's cancel; the choice must already be back when
        // this returns.
        dialog->reject();
        QCOMPARE(c->CBCalls->currentIndex(), TFCallsigns::kGeneratedItem);
        QVERIFY(!c->settings().fromFile);
    }

    void theBandSoundsTheCallsThroughIt() {
        // The entry after the last preset is not a preset itself, hence 2 off the count and not 1.
        c->CBBand->setCurrentIndex(c->CBBand->count() - 2); // the last preset
        QVERIFY(c->settings().band.on);
        startAttempt(1, 8);
        // The first call is rendered with the attempt's own seed, 8 + 0. The seed fixes the band's
        // noise too, so the samples can be compared exactly.
        const drill::RenderedCall want =
            drill::RenderCall(c->attempt()->currentCall(), 20, c->SEPitch->value(),
                              w->timeline().sink().sampleRate(), c->settings().band, 8);
        QVERIFY(c->currentSound().samples == want.samples);
        QVERIFY(streamEndsWithCurrentCall());
        // The band's controls are locked while an attempt runs, so its conditions stay the same
        // for all its calls, and they are freed when it ends.
        QVERIFY(!c->CBBand->isEnabled() && !c->BandBox->SESnr->isEnabled());
        QTest::keyClick(c->ECall, Qt::Key_Escape);
        QVERIFY(c->CBBand->isEnabled() && c->BandBox->SESnr->isEnabled());
    }
};

// Gives the program its main(), with the application object that widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CallsignWindowTest)
#include "callsign_window_test.moc"
