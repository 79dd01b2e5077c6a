// The copy practice window under Qt Test, offscreen, opened from the main window's menu,
// with a sound device whose stream the test plays out at will.
#include "practice_chart.h"
#include "quon.h"
#include "UPractice.h"

#include "practice_history.h"
#include "timeline_analysis.h"

#include "audio/recording_sink.h"
#include "ui/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace kelvo;

namespace {

// The device: what the main window plays is recorded at once; what the practice streams
// is kept and stays pending until the test lets it play (or lets everything play at once).
class StreamSink : public audio::RecordingSink {
public:
    void play(std::span<const audio::Sample> samples) override {
        playing_ = true;
        RecordingSink::play(samples);
        playing_ = false;
    }
    void fadeOut() override {
        ++fades;
        pendingCount = 0;
    }

    std::vector<audio::Sample> streamed;
    std::size_t pendingCount = 0;
    bool playsAtOnce = true;
    int fades = 0;

protected:
    void write(std::span<const audio::Sample> samples) override {
        if (playing_) {
            RecordingSink::write(samples);
            return;
        }
        streamed.insert(streamed.end(), samples.begin(), samples.end());
        pendingCount += samples.size();
    }
    std::size_t pending() override {
        if (playsAtOnce)
            pendingCount = 0;
        return pendingCount;
    }

private:
    bool playing_ = false;
};

QString PlainResult(const TFPractice& p) {
    return p.RResult
        ->toPlainText()

        .replace(QChar::Nbsp, QLatin1Char(' '))
        .simplified();
}

} // namespace

class PracticeWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StreamSink> sink;
    std::unique_ptr<TFKelvo> w;
    TFPractice* p = nullptr;
    QList<ui::MessageBoxInfo> boxes;

    QString historyPath() const { return QString::fromStdString(PracticeHistoryPath()); }

    void startRun(int groups, std::uint32_t seed = 1234) {
        p->SEGroups->setValue(groups);
        p->setNextSeed(seed);
        QTest::mouseClick(p->BStart, Qt::LeftButton);
        QVERIFY(p->player().playing());
    }

    void waitForEnd() { QTRY_VERIFY_WITH_TIMEOUT(!p->player().playing(), 10000); }

private slots:
    void init() {
        boxes.clear();
        ui::SetMessageBoxHook([this](const ui::MessageBoxInfo& box) { boxes.append(box); });
        QFile::remove(historyPath());
        sink = std::make_unique<StreamSink>();
        w = std::make_unique<TFKelvo>(*sink);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->MPCopy->trigger();
        p = w->practiceWindow();
        QVERIFY(p);
        QVERIFY(QTest::qWaitForWindowExposed(p));
        sink->clear();
    }

    void cleanup() {
        w.reset();
        sink.reset();
        ui::SetMessageBoxHook(nullptr);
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
        sink->playsAtOnce = false; // still sounding while the learner types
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

        sink->playsAtOnce = true;
        waitForEnd();
        QVERIFY(p->BCheck->isEnabled());
        QTest::keyClick(p->ECopy, Qt::Key_Return); // Return checks once the run is over

        const QString s0 = QString::fromUcs4(groups[0].data(), 5);
        const QString s1 = QString::fromUcs4(groups[1].data(), 5);
        const QString want = s0.left(1) + QString::fromUcs4(&first[1], 1) + QLatin1Char('/') +
                             s0.mid(1, 1) + s0.mid(2) + QLatin1Char(' ') + s1.left(4) +
                             QLatin1Char('[') + s1.mid(4) + QLatin1Char(']');
        QCOMPARE(PlainResult(*p), want);
        QVERIFY2(p->LScore->text().startsWith(QStringLiteral("Accuracy 80% (8 of 10 characters)")),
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
        sink->playsAtOnce = false;
        startRun(25);
        if (escape)
            QTest::keyClick(p->ECopy, Qt::Key_Escape);
        else
            QTest::mouseClick(p->BStop, Qt::LeftButton);
        QVERIFY(!p->player().playing());
        QCOMPARE(sink->fades, 1);
        QCOMPARE(sink->pendingCount, 0u);
        const std::size_t streamed = sink->streamed.size();
        QTest::qWait(50);
        QCOMPARE(sink->streamed.size(), streamed); // nothing more is handed over
        QVERIFY(p->BStart->isEnabled());
    }

    void theMainWindowSoundingStopsThePractice() {
        startRun(25);
        QTest::qWait(300); // the first characters play
        sink->playsAtOnce = false;
        QTest::qWait(30);
        QVERIFY(sink->pendingCount > 0);
        QTest::mouseClick(w->SignButton(Key::BA), Qt::LeftButton);
        QTRY_VERIFY(p->LState->text().startsWith(QStringLiteral("Stopped: the main window")));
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
        QVERIFY(sink->samples().empty()); // the main window's timeline did not move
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
        QTest::mouseClick(p->BCheck, Qt::LeftButton);
        qputenv("XDG_DATA_HOME", saved);
        QVERIFY2(p->LHistory->text().contains(QStringLiteral("not saved")) &&
                     p->LHistory->text().contains(QStringLiteral("Cannot create folder")),
                 qPrintable(p->LHistory->text()));
        QVERIFY(p->LScore->text().startsWith(QStringLiteral("Accuracy 0% (0 of 5")));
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
};

QTEST_MAIN(PracticeWindowTest)
#include "practice_window_test.moc"
