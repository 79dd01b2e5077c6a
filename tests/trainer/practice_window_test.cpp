// The copy practice window under Qt Test, offscreen, opened from the main window's menu,
// with a sound device whose stream the test plays out at will.
#include "gui/practice/band_conditions_box.h"
#include "gui/practice/practice_chart.h"
#include "gui/practice/snr_spin_box.h"
#include "gui/practice/UPractice.h"
#include "gui/quon.h"
#include "practice_window_fixture.h"

#include "band/band_conditions.h"
#include "practice/practice_history.h"
#include "practice/practice_renderer.h"
#include "practice/qso_text.h"
#include "timeline_analysis.h"

#include "audio/recording_sink.h"
#include "ui/announcer.h"
#include "ui/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kelvo;

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString Joined(const std::vector<std::u32string>& groups) {
    QStringList texts;
    for (const std::u32string& group : groups)
        texts << QString::fromStdU32String(group);
    return texts.join(QLatin1Char(' '));
}

QString PlainResult(const TFPractice& p) {
    return p.RResult
        ->toPlainText()

        .replace(QChar::Nbsp, QLatin1Char(' '))
        .simplified();
}

} // namespace

class PracticeWindowTest : public QObject, test::PracticeWindowFixture {
    Q_OBJECT

private:
    TFPractice* p = nullptr;

    QString historyPath() const { return QString::fromStdString(PracticeHistoryPath()); }

    void startRun(int groups, std::uint32_t seed = 1234) {
        p->SEGroups->setValue(groups);
        p->setNextSeed(seed);
        QTest::mouseClick(p->BStart, Qt::LeftButton);
        QCOMPARE(p->player().playing(), !sink->playsAtOnce());
    }

    // Lets the sound play for `ms`, the queue serviced as its timer would.
    void letPlay(int ms) {
        for (int t = 0; t < ms; t += 10) {
            sink->advance(test::SamplesOf(10));
            w->soundQueue().service();
        }
    }
    // Plays everything still to come at once.
    void waitForEnd() {
        sink->setPlaysAtOnce(true);
        w->soundQueue().service();
        QVERIFY(!p->player().playing());
    }

    // Lets the device play the run up to `position` samples, the queue handing over
    // more as room frees, as its timer would.
    void playTo(std::int64_t position) {
        while (p->player().playedSamples() < position) {
            const std::int64_t left = position - p->player().playedSamples();
            sink->advance(static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(test::SamplesOf(10)))));
            w->soundQueue().service();
        }
        QCOMPARE(p->player().playedSamples(), position);
    }

    // Where the run's last character ends: its groups rendered again as the practice
    // renders them (no added spacing).
    std::int64_t lastSignEnd() const {
        PracticeRenderer renderer(w->keyer().state(), w->timeline().player(), p->selection(), {});
        std::int64_t end = 0, total = 0;
        for (const std::u32string& group : p->sentGroups()) {
            const RenderedGroup rendered = renderer.RenderGroup(group);
            end = total + static_cast<std::int64_t>(rendered.signEnds.back());
            total += static_cast<std::int64_t>(rendered.samples.size());
        }
        return end;
    }

    QTimer* autoCheck() const { return p->findChild<QTimer*>(QStringLiteral("AutoCheck")); }

    void chooseBand(const QString& name) {
        const int index = p->CBBand->findText(name);
        QVERIFY2(index >= 0, qPrintable(name));
        p->CBBand->setCurrentIndex(index);
    }

    // A run of one group, copied right or with nothing right, and checked.
    void copyOneGroup(bool right, std::uint32_t seed = 1234) {
        startRun(1, seed);
        waitForEnd();
        QTest::keyClicks(p->ECopy, right ? Joined(p->sentGroups()) : QStringLiteral("#####"));
        QTest::mouseClick(p->BCheck, Qt::LeftButton);
        QVERIFY(p->result());
        QCOMPARE(p->result()->accuracy(), right ? 1.0 : 0.0);
    }

    // The band's controls a learner can change while no run sounds (the depth of no fading
    // and the variation of exact keying aside).
    QList<QWidget*> bandControls() const {
        return {
            p->CBBand,           p->CBLadder,         p->BandBox->SESnr,    p->BandBox->CBQsb,
            p->BandBox->SEQrm,   p->BandBox->CBQrn,   p->BandBox->SEFilter, p->BandBox->CBKeying,
            p->BandBox->SEChirp, p->BandBox->CBClicks};
    }

    void writeHistory(const QByteArray& text) {
        QDir().mkpath(QFileInfo(historyPath()).path());
        QFile file(historyPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void init() {
        QFile::remove(historyPath());
        p = openFrom(&TFKelvo::MPCopy, &TFKelvo::practiceWindow);
        QVERIFY(p);
        sink->clear();
    }

    void cleanup() {
        closeAll();
    }

    void menuOpensOneWindowThatKeepsItsSettings() {
        const QList<QAction*> menus = w->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
        QCOMPARE(menus[1]->text(), QStringLiteral("&Practice"));
        QCOMPARE(menus[2]->text(), QStringLiteral("&Help"));
        QCOMPARE(w->MPCopy->text(), QStringLiteral("Copy practice ..."));
        QCOMPARE(p->windowTitle(), QStringLiteral("Copy practice"));
        QVERIFY(!p->isModal());
        QVERIFY(p->isWindow());
        QCOMPARE(p->SEGroups->value(), 25);
        QCOMPARE(p->CBSpacing->currentData().toInt(), 0); // no extra spacing

        p->SEGroups->setValue(7);
        p->CBSet->setCurrentIndex(2);
        p->close();
        QVERIFY(!p->isVisible());
        w->MPCopy->trigger();
        QCOMPARE(w->practiceWindow(), p); // the same window, its settings as they were
        QVERIFY(p->isVisible());
        QCOMPARE(p->SEGroups->value(), 7);
        QCOMPARE(p->selection().set, PracticeSet::Rus);
        QVERIFY(sink->samples().empty() && sink->streamed.empty()); // opening sounds nothing
    }

    void twoGroupsCopiedWithAMistakeAndAMissGiveMarksAndScore() {
        sink->setPlaysAtOnce(false); // still sounding while the learner types
        startRun(2);
        const auto groups = p->sentGroups();
        QCOMPARE(groups.size(), 2u);
        QVERIFY(!sink->streamed.empty());

        // The copy: the second character of the first group wrong, the last of the
        // second group left out. Typing reaches the field at once while the run sounds.
        std::u32string first = groups[0];
        first[1] = first[1] == U'E' ? U'T' : U'E';
        const QString copy = QString::fromUcs4(first.data(), 5) + QLatin1Char(' ') +
                             QString::fromUcs4(groups[1].data(), 4).toLower();
        QTest::keyClicks(p->ECopy, copy);
        QCOMPARE(p->ECopy->toPlainText(), copy);
        QVERIFY(p->player().playing());
        QVERIFY(!p->BCheck->isEnabled());

        waitForEnd();
        QVERIFY(p->BCheck->isEnabled());
        QTest::keyClick(p->ECopy, Qt::Key_Return); // Return checks once the run is over

        const QString s0 = QString::fromUcs4(groups[0].data(), 5);
        const QString s1 = QString::fromUcs4(groups[1].data(), 5);
        const QString want = s0.left(1) + QString::fromUcs4(&first[1], 1) + QLatin1Char('/') +
                             s0.mid(1, 1) + s0.mid(2) + QLatin1Char(' ') + s1.left(4) +
                             QLatin1Char('[') + s1.mid(4) + QLatin1Char(']');
        QCOMPARE(PlainResult(*p), want);
        QVERIFY2(
            p->LScore->text().startsWith(QStringLiteral("Accuracy 80% (8 of 10 characters right)")),
            qPrintable(p->LScore->text()));
        QVERIFY(p->TMissed->rowCount() >= 1);

        const PracticeHistory history = LoadHistory(PracticeHistoryPath());
        QCOMPARE(history.records.size(), 1u);
        QCOMPARE(history.records[0].accuracy, 80.0);
        QCOMPARE(history.records[0].groups, 2);
        QCOMPARE(history.records[0].selection, (PracticeSelection{PracticeSet::Lat, 0}));
        QCOMPARE(p->ChartRuns->runs(), std::vector<double>{80.0});
        QVERIFY(!p->BCheck->isEnabled()); // checked once, recorded once
    }

    void stopAndEscapeEndTheSoundAtOnce_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Stop") << false;
    }

    void stopAndEscapeEndTheSoundAtOnce() {
        QFETCH(bool, escape);
        sink->setPlaysAtOnce(false);
        startRun(25);
        if (escape)
            QTest::keyClick(p->ECopy, Qt::Key_Escape);
        else
            QTest::mouseClick(p->BStop, Qt::LeftButton);
        QVERIFY(!p->player().playing());
        QCOMPARE(sink->fades, 1);
        QCOMPARE(sink->pendingCount(), 0u);
        const std::size_t streamed = sink->streamed.size();
        QTest::qWait(50);
        QCOMPARE(sink->streamed.size(), streamed); // nothing more is handed over
        QVERIFY(p->BStart->isEnabled());
    }

    void theMainWindowSoundingStopsThePractice() {
        sink->setPlaysAtOnce(false);
        startRun(25);
        letPlay(3000); // the first characters play
        QVERIFY(sink->pendingCount() > 0);
        const std::int64_t heard = p->player().playedSamples();
        QVERIFY2(heard > audio::kSampleRate, qPrintable(QString::number(heard)));
        QTest::mouseClick(w->SignButton(Key::BA), Qt::LeftButton);
        QTRY_VERIFY2(p->LState->text().startsWith(QStringLiteral("Stopped: the main window")),
                     qPrintable(p->LState->text()));
        QVERIFY(!p->player().playing());
        QVERIFY(!sink->samples().empty()); // the main window's sign sounded in full
        QTest::keyClicks(p->ECopy, QStringLiteral("abc"));
        QCOMPARE(p->ECopy->toPlainText(), QStringLiteral("abc")); // what was typed stays
        // Only what was heard is checked: the characters whose sign had ended.
        QTest::mouseClick(p->BCheck, Qt::LeftButton);
        QVERIFY(p->result());
        QVERIFY(p->result()->sentCount > 0 && p->result()->sentCount < 125);
    }

    void theRunSoundsWithTheMainWindowsTempoAndTone() {
        w->SBTempo->setValue(40);
        w->SBTone->setValue(1200);
        p->CBSet->setCurrentIndex(0);
        p->SELesson->setValue(1); // 5 and 0: ..... and -----
        startRun(1);
        waitForEnd();
        const auto stretches = test::SplitTimeline(sink->streamed);
        QVERIFY(!stretches.empty());
        for (const auto& s : stretches)
            if (s.tone)
                QVERIFY2(s.ms() == 40 || s.ms() == 150, qPrintable(QString::number(s.ms())));
        QVERIFY(std::abs(test::LongestToneFrequency(sink->streamed) - 1200) < 10);
        QCOMPARE(w->timeline().elapsedSamples(), 0); // the main window's timeline did not move
    }

    void aFolderThatCannotBeMadeIsReportedAndTheResultStillShows() {
        QTemporaryDir scratch;
        QFile blocker(scratch.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8());
        startRun(1);
        waitForEnd();
        QTest::keyClicks(p->ECopy, QStringLiteral("0"));
        QTest::mouseClick(p->BCheck, Qt::LeftButton);
        qputenv("XDG_DATA_HOME", saved);
        QVERIFY2(p->LHistory->text().contains(QStringLiteral("not saved")) &&
                     p->LHistory->text().contains(QStringLiteral("Cannot create folder")),
                 qPrintable(p->LHistory->text()));
        QVERIFY2(p->LScore->text().startsWith(
                     QStringLiteral("Accuracy 0% (0 of 5 characters right). Copied 0")),
                 qPrintable(p->LScore->text()));
        QVERIFY(boxes.isEmpty());
    }

    void progressSuggestsTheNextLessonAndChartsPaint() {
        QDir().mkpath(QFileInfo(historyPath()).path());
        QFile file(historyPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const char* accuracy : {"95.0", "90.0", "100.0"})
            file.write(QByteArray("2026-12-15T10:00:00Z\tLat lesson 2\t21.8\t21.8\t1\tKMR\tKMR\t") +
                       accuracy + "\n");
        file.write("damaged\n");
        file.close();
        p->SELesson->setValue(2);
        QVERIFY2(p->LSuggestion->text().contains(QStringLiteral("lesson 3 (KMRS)")),
                 qPrintable(p->LSuggestion->text()));
        QVERIFY(p->LProgressNote->text().startsWith(QStringLiteral("1 line of the history")));
        QCOMPARE(p->ChartRuns->runs().size(), 3u);
        p->Pages->setCurrentIndex(1);
        for (std::size_t n : {0u, 1u, 2u, 30u}) {
            p->ChartRuns->setRuns(std::vector<double>(n, 50.0));
            p->ChartRuns->resize(300, 150);
            QVERIFY(!p->ChartRuns->grab().isNull());
        }
        p->ChartCharacters->resize(300, 150);
        QVERIFY(!p->ChartCharacters->grab().isNull());
    }

    // Return and "Check" are taken as soon as the last character has sounded, while the
    // run's closing silence still plays; that silence is then dropped.
    void checkTakenOnceTheLastCharacterHasSounded_data() {
        QTest::addColumn<bool>("returnKey");
        QTest::newRow("Return") << true;
        QTest::newRow("Check") << false;
    }

    void checkTakenOnceTheLastCharacterHasSounded() {
        QFETCH(bool, returnKey);
        sink->setPlaysAtOnce(false);
        startRun(2);
        const std::int64_t lastSign = lastSignEnd();
        const QString copy = Joined(p->sentGroups());
        QTest::keyClicks(p->ECopy, copy);

        playTo(lastSign - 1);
        QTest::qWait(4 * TFPractice::kWatchMs);
        QVERIFY(!p->BCheck->isEnabled()); // one sample of the last sign still to play
        if (returnKey) {
            QTest::keyClick(p->ECopy, Qt::Key_Return); // a line break in the copy, no check
            QVERIFY(!p->result() && p->player().playing());
        }
        playTo(lastSign);
        if (returnKey) {
            // At once, whether or not the window has looked at the run since.
            QTest::keyClick(p->ECopy, Qt::Key_Return);
        } else {
            QTRY_VERIFY(p->BCheck->isEnabled());
            QVERIFY(p->player().playing()); // the closing silence still plays
            QVERIFY(p->LState->text().startsWith(QStringLiteral("Done.")));
            QTest::mouseClick(p->BCheck, Qt::LeftButton);
        }
        QVERIFY(p->result());
        QCOMPARE(p->result()->correctCount, 10);
        QCOMPARE(p->result()->sentCount, 10);
        QVERIFY(!p->player().playing());
        QCOMPARE(p->ECopy->toPlainText().trimmed(), copy); // the last key went to the check
        QVERIFY(p->LState->text().startsWith(QStringLiteral("Checked.")));
        QVERIFY(p->BStart->isEnabled() && !p->BCheck->isEnabled());
        const PracticeHistory history = LoadHistory(PracticeHistoryPath());
        QCOMPARE(history.records.size(), 1u);
        QCOMPARE(history.records[0].accuracy, 100.0);
        QCOMPARE(history.records[0].groups, 2);
    }

    // A run that ends with nothing typed is not checked by itself, and a copy checked
    // with nothing in it is not saved: the history stays as it was, byte for byte.
    void nothingTypedIsNotCheckedByItselfNorSaved_data() {
        QTest::addColumn<QString>("typed"); // after the run has ended
        QTest::addColumn<QString>("then");  // "Return", "Check", "wait" or "erase"
        QTest::addColumn<bool>("saved");
        QTest::newRow("nothing typed, Return") << ""
                                               << "Return" << false;
        QTest::newRow("nothing typed, Check") << ""
                                              << "Check" << false;
        QTest::newRow("only blanks, Check") << "   "
                                            << "Check" << false;
        QTest::newRow("typed and erased") << "ab"
                                          << "erase" << false;
        QTest::newRow("typed after the run, checked by itself") << "ab"
                                                                << "wait" << true;
    }

    void nothingTypedIsNotCheckedByItselfNorSaved() {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(bool, saved);
        QDir().mkpath(QFileInfo(historyPath()).path());
        QFile file(historyPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2026-12-15T10:00:00Z\tLat\t21.8\t21.8\t1\tKMRSU\tKMRSU\t100.0\n");
        file.close();
        const QByteArray before = ReadBytes(historyPath());

        startRun(1);
        waitForEnd();
        QVERIFY(!autoCheck()->isActive()); // nothing typed: no check by itself
        QVERIFY2(p->LState->text().contains(QStringLiteral("Type the groups")),
                 qPrintable(p->LState->text()));
        QVERIFY(p->BCheck->isEnabled());
        QTest::keyClicks(p->ECopy, typed);
        const bool somethingTyped = !p->ECopy->toPlainText().trimmed().isEmpty();
        QCOMPARE(autoCheck()->isActive(), somethingTyped);

        if (then == QLatin1String("Return"))
            QTest::keyClick(p->ECopy, Qt::Key_Return);
        else if (then == QLatin1String("Check"))
            QTest::mouseClick(p->BCheck, Qt::LeftButton);
        else if (then == QLatin1String("wait"))
            QTRY_VERIFY_WITH_TIMEOUT(p->result(), TFPractice::kAutoCheckMs + 10000);
        else
            for (qsizetype n = typed.size(); n > 0; --n)
                QTest::keyClick(p->ECopy, Qt::Key_Backspace);
        QVERIFY(!autoCheck()->isActive());
        QCOMPARE(p->result().has_value(), then != QLatin1String("erase"));
        if (!p->result())
            return;
        QCOMPARE(p->result()->sentCount, 5); // the groups show either way
        if (saved) {
            QCOMPARE(LoadHistory(PracticeHistoryPath()).records.size(), 2u);
            QCOMPARE(p->LHistory->text(), QStringLiteral("Saved to the history."));
        } else {
            QCOMPARE(ReadBytes(historyPath()), before);
            QCOMPARE(p->LHistory->text(),
                     QStringLiteral("Nothing was typed, so this run is not saved to the history."));
            QCOMPARE(p->ChartRuns->runs(), std::vector<double>{100.0}); // the earlier run only
        }
    }

    void bandChoiceFillsAndFollowsTheDetails() {
        QCOMPARE(p->Pages->count(), 3);
        QCOMPARE(p->Pages->tabText(2), QStringLiteral("Band conditions"));
        QStringList choices;
        for (int i = 0; i < p->CBBand->count(); ++i)
            choices << p->CBBand->itemText(i);
        QCOMPARE(choices, QStringList({"Off", "Quiet band", "Weak signal", "Fading", "Crowded band",
                                       "Summer static", "Custom"}));
        QCOMPARE(p->CBBand->currentText(), QStringLiteral("Off"));
        QVERIFY(!p->CBLadder->isChecked());
        QCOMPARE(p->CBLadder->text().remove(QLatin1Char('&')), QStringLiteral("S/N ladder"));
        QCOMPARE(p->BandBox->SEFilter->value(), 500);
        QCOMPARE(p->BandBox->SESnr->text(), QStringLiteral("+10 dB in 2500 Hz"));
        QVERIFY(!p->bandDetails().on);

        chooseBand(QStringLiteral("Crowded band"));
        QCOMPARE(p->BandBox->SESnr->value(), 12);
        QCOMPARE(p->BandBox->CBQsb->currentText(), QStringLiteral("Slow"));
        QCOMPARE(p->BandBox->SEQsbDepth->value(), 50);
        QCOMPARE(p->BandBox->SEQrm->value(), 3);
        QCOMPARE(p->BandBox->CBKeying->currentText(), QStringLiteral("Human"));
        QVERIFY(p->BandBox->SEQsbDepth->isEnabled() && p->BandBox->SEVariation->isEnabled());
        QCOMPARE(p->bandDetails(), band::BandPresets()[3].conditions);

        // A changed detail: "Custom", or the preset it then is.
        p->BandBox->SEQrm->setValue(2);
        QCOMPARE(p->CBBand->currentText(), QStringLiteral("Custom"));
        p->BandBox->SEQrm->setValue(3);
        QCOMPARE(p->CBBand->currentText(), QStringLiteral("Crowded band"));
        chooseBand(QStringLiteral("Weak signal"));
        QCOMPARE(p->BandBox->SESnr->text(), QStringLiteral("-3 dB in 2500 Hz"));
        QCOMPARE(p->BandBox->CBQsb->currentText(), QStringLiteral("Off"));
        QCOMPARE(p->BandBox->SEQrm->value(), 0);
        QVERIFY(!p->BandBox->SEQsbDepth->isEnabled() && !p->BandBox->SEVariation->isEnabled());
        QCOMPARE(p->BandBox->SEQsbDepth->value(), 50); // not a detail of the preset: kept for later
        p->BandBox->CBClicks->setChecked(true);
        QCOMPARE(p->CBBand->currentText(), QStringLiteral("Custom"));
        p->BandBox->CBClicks->setChecked(false);
        QCOMPARE(p->CBBand->currentText(), QStringLiteral("Weak signal"));

        // Off keeps the details as they are, but they do not apply.
        chooseBand(QStringLiteral("Off"));
        QCOMPARE(p->BandBox->SESnr->value(), -3);
        QVERIFY(!p->bandDetails().on);
        // Changing one means it: the preset it is now.
        p->BandBox->SESnr->selectAll();
        QTest::keyClicks(p->BandBox->SESnr, QStringLiteral("+20"));
        QTest::keyClick(p->BandBox->SESnr, Qt::Key_Return);
        QCOMPARE(p->BandBox->SESnr->value(), 20);
        QCOMPARE(p->CBBand->currentText(), QStringLiteral("Quiet band"));
        p->BandBox->SESnr->selectAll();
        QTest::keyClicks(p->BandBox->SESnr, QStringLiteral("-15 dB"));
        QTest::keyClick(p->BandBox->SESnr, Qt::Key_Return);
        QCOMPARE(p->BandBox->SESnr->value(), -15);
        QCOMPARE(p->CBBand->currentText(), QStringLiteral("Custom"));
        p->BandBox->SEChirp->setValue(0);
        QCOMPARE(p->BandBox->SEChirp->text(), QStringLiteral("none"));
        QCOMPARE(p->BandBox->SEFilter->singleStep(), 50);

        // While a run sounds, they are fixed as the other settings are.
        sink->setPlaysAtOnce(false);
        startRun(2);
        for (QWidget* control : bandControls())
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QTest::mouseClick(p->BStop, Qt::LeftButton);
        for (QWidget* control : bandControls())
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }

    void aRunWithAPresetKeepsItsConditions() {
        QStringList said;
        connect(&ui::Announcer::of(p), &ui::Announcer::announced, this,
                [&said](const QString& text) { said << text; });
        chooseBand(QStringLiteral("Summer static"));
        copyOneGroup(true);
        QCOMPARE(p->runConditions(), band::BandPresets()[4].conditions);
        QVERIFY2(p->LScore->text().endsWith(QStringLiteral(" At S/N +8 dB in 2500 Hz.")),
                 qPrintable(p->LScore->text()));
        QVERIFY2(said.join(QLatin1Char('|'))
                     .contains(QStringLiteral("At a signal-to-noise ratio of plus 8 decibels in "
                                              "2500 hertz.")),
                 qPrintable(said.join(QLatin1Char('|'))));

        const PracticeHistory history = LoadHistory(PracticeHistoryPath());
        QCOMPARE(history.records.size(), 1u);
        QCOMPARE(history.records[0].band, band::BandPresets()[4].conditions);
        QVERIFY(!history.records[0].ladder);
        const QByteArray line = ReadBytes(historyPath()).split('\n').value(1);
        QVERIFY2(line.endsWith("\tS/N +8 dB in 2500 Hz, QSB slow 60%, QRN heavy, filter 500 Hz"),
                 line.constData());

        // Off: a clean run, as without conditions.
        chooseBand(QStringLiteral("Off"));
        copyOneGroup(true);
        QVERIFY(!p->runConditions().on);
        QVERIFY(!p->LScore->text().contains(QStringLiteral("S/N")));
        QVERIFY(ReadBytes(historyPath()).endsWith("\tOff\n"));
        QVERIFY(!LoadHistory(PracticeHistoryPath()).records.back().band.on);
    }

    // "Off" sounds exactly the clean run, even after a band was chosen; a band sounds the
    // same groups as long (exact keying) through its noise, seed for seed the same.
    void offSoundsTheCleanRunAndABandItsOwn() {
        constexpr std::uint32_t kSeed = 77;
        const auto runOn = [&](const QString& band) {
            chooseBand(band);
            const std::size_t before = sink->streamed.size();
            sink->setPlaysAtOnce(false);
            startRun(2, kSeed);
            waitForEnd();
            return std::vector<audio::Sample>(
                sink->streamed.begin() + static_cast<std::ptrdiff_t>(before), sink->streamed.end());
        };
        const std::vector<audio::Sample> fading = runOn(QStringLiteral("Fading"));
        const std::vector<audio::Sample> off = runOn(QStringLiteral("Off"));
        PracticeRenderer renderer(w->keyer().state(), w->timeline().player(), p->selection(), {});
        std::vector<audio::Sample> clean;
        for (const std::u32string& group : p->sentGroups()) {
            const RenderedGroup rendered = renderer.RenderGroup(group);
            clean.insert(clean.end(), rendered.samples.begin(), rendered.samples.end());
        }
        QVERIFY(off == clean);
        QCOMPARE(fading.size(), clean.size());
        QVERIFY(fading != clean);
        QVERIFY(runOn(QStringLiteral("Fading")) == fading);
    }

    void theLadderMovesTheSnrRunByRun() {
        p->BandBox->SESnr->setValue(6); // where the selection's first ladder run starts
        QVERIFY(p->BandBox->SESnr->isEnabled());
        p->CBLadder->setChecked(true);
        QVERIFY(!p->BandBox->SESnr->isEnabled());
        QCOMPARE(p->CBBand->currentText(), QStringLiteral("Custom")); // the detail was changed
        chooseBand(QStringLiteral("Off")); // the ladder applies the details all the same
        QCOMPARE(p->LLadder->text(),
                 QStringLiteral("Set by the S/N ladder: the next run at +6 dB in 2500 Hz."));
        QCOMPARE(p->ChartSnr->runs(), std::vector<double>{});
        QVERIFY(p->LThreshold->text().isEmpty());

        // Right: 2 dB lower; wrong: 2 dB higher; each from the run before.
        const struct {
            bool right;
            int snr, next;
        } steps[] = {{true, 6, 4}, {true, 4, 2}, {false, 2, 4}, {true, 4, 2}};
        std::vector<double> chart;
        for (const auto& step : steps) {
            copyOneGroup(step.right);
            QVERIFY(p->runConditions().on);
            QCOMPARE(p->runConditions().snrDb, step.snr);
            QCOMPARE(LoadHistory(PracticeHistoryPath()).records.back().band.snrDb, step.snr);
            QVERIFY(LoadHistory(PracticeHistoryPath()).records.back().ladder);
            const QString next = QString::fromStdString(band::SnrInBandwidth(step.next));
            QCOMPARE(p->LHistory->text(), QStringLiteral("Saved to the history. Next run of the "
                                                         "S/N ladder: %1.")
                                              .arg(next));
            QVERIFY(p->LLadder->text().contains(next));
            chart.push_back(step.snr);
        }
        QVERIFY2(ReadBytes(historyPath())
                     .contains("\tS/N ladder, S/N +6 dB in 2500 Hz, filter "
                               "500 Hz\n"),
                 ReadBytes(historyPath()).constData());
        QCOMPARE(p->ChartSnr->runs(), chart);
        QCOMPARE(p->LThreshold->text(), QStringLiteral("S/N threshold: about +4 dB in 2500 Hz "
                                                       "(the 4 ladder runs so far)."));
        QCOMPARE(p->BandBox->SESnr->value(), 6); // the learner's own figure stays

        // A check with nothing typed is not saved, and leaves the ladder where it was.
        startRun(1);
        waitForEnd();
        QTest::mouseClick(p->BCheck, Qt::LeftButton);
        QVERIFY(p->LHistory->text().endsWith(
            QStringLiteral("Next run of the S/N ladder: +2 dB in 2500 Hz.")));
        // Another selection has its own ladder, from the S/N shown.
        p->SELesson->setValue(3);
        QVERIFY(p->LLadder->text().contains(QStringLiteral("+6 dB")));
        QCOMPARE(p->ChartSnr->runs(), std::vector<double>{});
    }

    // The ladder's place is the history's: it holds across a restart.
    void theLadderContinuesFromTheHistory() {
        writeHistory("2026-12-15T10:00:00Z\tLat\t21.8\t21.8\t1\tKMRSU\tKMRSU\t100.0\t"
                     "S/N ladder, S/N -9 dB in 2500 Hz, QRM 1, filter 300 Hz\n"
                     "2026-12-15T10:01:00Z\tLat\t21.8\t21.8\t1\tKMRSU\tKMRSU\t100.0\t"
                     "S/N +20 dB in 2500 Hz, filter 500 Hz\n");
        p->CBLadder->setChecked(true);
        QCOMPARE(p->LLadder->text(),
                 QStringLiteral("Set by the S/N ladder: the next run at -11 dB in 2500 Hz."));
        QCOMPARE(p->ChartSnr->runs(), std::vector<double>{-9});
        QCOMPARE(p->LThreshold->text(), QStringLiteral("S/N threshold: about -9 dB in 2500 Hz "
                                                       "(the one ladder run so far)."));
        copyOneGroup(false);
        QCOMPARE(p->runConditions().snrDb, -11);
        QCOMPARE(p->runConditions().filterHz, 500); // the details as they stand now
        QVERIFY(p->LScore->text().endsWith(QStringLiteral("At S/N -11 dB in 2500 Hz.")));
        QVERIFY(p->LHistory->text().endsWith(
            QStringLiteral("Next run of the S/N ladder: -9 dB in 2500 Hz.")));
    }

    void aHistoryFromBeforeConditionsReadsInFull() {
        QFile::remove(historyPath());
        QDir().mkpath(QFileInfo(historyPath()).path());
        QVERIFY(
            QFile::copy(QStringLiteral(KELVO_TEST_DATA "/history/practice_before_conditions.tsv"),
                        historyPath()));
        p->SELesson->setValue(2);
        QCOMPARE(p->ChartRuns->runs(), std::vector<double>{90.0});
        QVERIFY2(p->LProgressNote->text().isEmpty(), qPrintable(p->LProgressNote->text()));
        QCOMPARE(LoadHistory(PracticeHistoryPath()).records.size(), 3u);
        // A run goes under the old lines, which stay as they were.
        const QByteArray before = ReadBytes(historyPath());
        chooseBand(QStringLiteral("Fading"));
        copyOneGroup(true);
        QVERIFY(ReadBytes(historyPath()).startsWith(before));
        const PracticeHistory history = LoadHistory(PracticeHistoryPath());
        QCOMPARE(history.skipped, 0);
        QCOMPARE(history.records.size(), 4u);
        QVERIFY(history.records.back().band.on);
        QCOMPARE(p->ChartRuns->runs(), (std::vector<double>{90.0, 100.0}));
        QVERIFY(p->LProgressNote->text().isEmpty());
    }

    // "QSO texts": the words of a QSO, sounded as groups are with the spacing chosen,
    // checked and recorded as "QSO"; lessons and weak characters have no part in them.
    void qsoTextsSoundTheWordsOfAQsoAndAreRecordedAsQso() {
        QStringList items;
        for (int i = 0; i < p->CBSet->count(); ++i)
            items << p->CBSet->itemText(i);
        QCOMPARE(items, QStringList({"Num", "Lat", "Rus", "QSO texts"}));
        QCOMPARE(p->SEGroups->suffix(), QStringLiteral(" of 5 characters"));
        writeHistory("2026-12-15T10:00:00Z\tLat\t21.8\t21.8\t1\tKMRSU\tKMRSU\t100.0\tOff\n");
        p->CBWeak->setChecked(true);
        p->SELesson->setValue(4);

        p->CBSet->setCurrentIndex(TFPractice::kQsoItem);
        QCOMPARE(p->selection(), kQsoSelection);
        QVERIFY(!p->SELesson->isEnabled() && !p->CBWeak->isEnabled());
        QVERIFY(p->SEGroups->isEnabled() && p->CBSpacing->isEnabled() && p->CBBand->isEnabled());
        QCOMPARE(p->SEGroups->suffix(), QStringLiteral(" words"));
        QCOMPARE(p->SEGroups->accessibleName(), QStringLiteral("Groups"));
        QVERIFY2(p->LSuggestion->text().startsWith(QStringLiteral("QSO texts have no lessons")),
                 qPrintable(p->LSuggestion->text()));
        QCOMPARE(p->ChartRuns->runs(), std::vector<double>{}); // the Lat run is not a QSO run
        QCOMPARE(p->ChartCharacters->characters().size(), 37u);

        constexpr int kWords = 6;
        constexpr std::uint32_t kSeed = 4321;
        const int spacing = 10;
        p->CBSpacing->setCurrentIndex(p->CBSpacing->findData(spacing));
        QCOMPARE(p->CBSpacing->currentData().toInt(), spacing);
        sink->setPlaysAtOnce(false);
        startRun(kWords, kSeed);
        const std::vector<std::u32string> words = SplitGroups(QsoGenerator(kSeed).Words(kWords));
        QCOMPARE(p->sentGroups(), words);
        QVERIFY2(p->LState->text().startsWith(QStringLiteral("Sounding 6 words")),
                 qPrintable(p->LState->text()));
        QVERIFY(!p->SELesson->isEnabled() && !p->CBSet->isEnabled());
        waitForEnd();
        QVERIFY(!p->SELesson->isEnabled() && !p->CBWeak->isEnabled()); // still QSO texts
        QVERIFY(p->CBSet->isEnabled() && p->SEGroups->isEnabled());

        // Every word sounded, digits and "/" with their signs, with the Farnsworth gaps.
        const KeyerState& keyer = w->keyer().state();
        PracticeRenderer renderer(keyer, w->timeline().player(), kQsoSelection,
                                  FarnsworthFor(keyer, spacing, audio::kSampleRate));
        std::vector<audio::Sample> expected;
        for (const std::u32string& word : words) {
            const RenderedGroup rendered = renderer.RenderGroup(word);
            expected.insert(expected.end(), rendered.samples.begin(), rendered.samples.end());
        }
        QVERIFY(sink->streamed == expected);

        // The copy, one word wrong: checked word by word, recorded as a QSO run.
        std::u32string copy = Joined(words).toStdU32String();
        copy.back() = copy.back() == U'K' ? U'M' : U'K';
        QTest::keyClicks(p->ECopy, QString::fromStdU32String(copy).toLower());
        QTest::keyClick(p->ECopy, Qt::Key_Return);
        QVERIFY(p->result());
        QCOMPARE(p->result()->groups.size(), words.size());
        QCOMPARE(p->result()->sentCount, p->result()->correctCount + 1);
        QCOMPARE(p->LHistory->text(), QStringLiteral("Saved to the history."));
        const PracticeHistory history = LoadHistory(PracticeHistoryPath());
        QCOMPARE(history.records.size(), 2u);
        const PracticeRecord& record = history.records.back();
        QCOMPARE(record.selection, kQsoSelection);
        QCOMPARE(record.groups, kWords);
        QCOMPARE(QString::fromStdU32String(record.sent), Joined(words));
        QCOMPARE(record.effectiveWpm, double(spacing));
        const QByteArray line = ReadBytes(historyPath()).trimmed().split('\n').last();
        QVERIFY2(line.split('\t').value(1) == "QSO", line.constData());
        QCOMPARE(p->ChartRuns->runs().size(), 1u);

        // Back to the groups: lesson and weak characters as they were.
        p->CBSet->setCurrentIndex(1);
        QVERIFY(p->SELesson->isEnabled() && p->CBWeak->isEnabled() && p->CBWeak->isChecked());
        QCOMPARE(p->SELesson->value(), 4);
        QCOMPARE(p->SEGroups->suffix(), QStringLiteral(" of 5 characters"));
        QCOMPARE(p->ChartRuns->runs(), std::vector<double>{}); // Lat lesson 4: none yet
    }

    void snrChartPaintsAtEveryCount() {
        p->Pages->setCurrentIndex(1);
        for (std::size_t n : {0u, 1u, 2u, 30u}) {
            p->ChartSnr->setRuns(std::vector<double>(n, -15.0));
            p->ChartSnr->resize(300, 150);
            QVERIFY(!p->ChartSnr->grab().isNull());
        }
    }

    // A character not sent in the latest runs has no bar and a grey mark; one sent and
    // never copied right has a bar at 0%, so the two never look alike.
    void charactersNotSentShowApartFromZero_data() {
        QTest::addColumn<double>("accuracy"); // below 0: not sent
        QTest::newRow("not sent") << -1.0;
        QTest::newRow("0%") << 0.0;
        QTest::newRow("50%") << 50.0;
        QTest::newRow("100%") << 100.0;
    }

    void charactersNotSentShowApartFromZero() {
        QFETCH(double, accuracy);
        p->Pages->setCurrentIndex(1);
        CharacterChart* chart = p->ChartCharacters;
        const QColor bar = chart->palette().color(QPalette::Highlight);
        const QColor grey = chart->noDataColor();
        for (QPalette::ColorRole other : {QPalette::Window, QPalette::WindowText, QPalette::Mid})
            QVERIFY(chart->palette().color(other) != grey && chart->palette().color(other) != bar);
        chart->setCharacters({{U'K', accuracy < 0 ? std::nullopt : std::optional(accuracy)}});
        chart->resize(300, 150);
        const QImage image = chart->grab().toImage();
        // A stretch of 20 pixels of one colour in a row: a bar or the mark, never text.
        auto shows = [&](const QColor& color) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0, run = 0; x < image.width(); ++x)
                    if ((run = image.pixel(x, y) == color.rgb() ? run + 1 : 0) == 20)
                        return true;
            return false;
        };
        QCOMPARE(shows(bar), accuracy >= 0);
        QCOMPARE(shows(grey), accuracy < 0);
    }
};

QTEST_MAIN(PracticeWindowTest)
#include "practice_window_test.moc"
