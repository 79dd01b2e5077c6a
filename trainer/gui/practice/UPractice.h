// UPractice: the "Copy practice" window. The learner types what the run sounds, the copy
// is checked group by group, and each checked run goes into the history shown as charts.
#pragma once

#include "band/band_conditions.h"
#include "gui/practice/practice_player.h"
#include "practice/practice_check.h"
#include "practice/practice_history.h"
#include "practice/practice_lessons.h"
#include "practice/practice_renderer.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTextBrowser;
class QTimer;

namespace kelvo {

class PracticeHost;
class AccuracyChart;
class BandConditionsBox;
class BandRenderer;
class CharacterChart;
class SnrChart;

class TFPractice : public QWidget {
    Q_OBJECT

public:
    // Sounds through the main window's device with its keyer state and tone file, read
    // at every start; the main window's own sounding stays as it is.
    explicit TFPractice(PracticeHost& main);
    ~TFPractice() override;

    // Handlers, named after their control and event.
    void BStartClick();
    void BStopClick();
    void BCheckClick();
    void SettingsChange();
    void LadderChange();

    // Controls.
    QTabWidget* Pages;
    QComboBox* CBSet;
    QSpinBox* SELesson;
    QLabel* LLesson;
    QSpinBox* SEGroups;
    QLabel* LCharacterSpeed;
    QComboBox* CBSpacing;
    QCheckBox* CBWeak;
    QComboBox* CBBand;
    QCheckBox* CBLadder;
    QPushButton* BStart;
    QPushButton* BStop;
    QPushButton* BCheck;
    QLabel* LState;
    QPlainTextEdit* ECopy;
    QTextBrowser* RResult;
    QLabel* LScore;
    QTableWidget* TMissed;
    QLabel* LHistory;
    AccuracyChart* ChartRuns;
    CharacterChart* ChartCharacters;
    QLabel* LSuggestion;
    QLabel* LProgressNote;
    SnrChart* ChartSnr;
    QLabel* LThreshold;
    // The "Band conditions" page: the box with the details.
    BandConditionsBox* BandBox;
    QLabel* LLadder; // the ladder's next S/N, while it sets the S/N

    PracticeSelection selection() const;
    PracticePlayer& player() { return player_; }
    const std::vector<std::u32string>& sentGroups() const { return groups_; }
    const std::optional<PracticeResult>& result() const { return result_; }
    // The details as the "Band conditions" page shows them, switched on unless "Band" is
    // Off; and the conditions of the last run started (off for a clean run).
    band::BandConditions bandDetails() const;
    const band::BandConditions& runConditions() const { return runBand_; }

    // The seed of the next run instead of a random one; for tests.
    void setNextSeed(std::uint32_t seed) { nextSeed_ = seed; }
    // How long after the learner's last key a run that has ended is checked by itself;
    // a run ended with nothing typed waits for the first key.
    static constexpr int kAutoCheckMs = 5000;
    // How often a run looks whether its last character has sounded.
    static constexpr int kWatchMs = 25;
    // CBSet's items: the three sets in the order of PracticeSet, then QSO texts.
    static constexpr int kQsoItem = 3;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPracticePage(QWidget* page);
    void buildProgressPage(QWidget* page);
    void buildBandPage();
    void enableBandControls();
    void showLadder(const std::vector<PracticeRecord>& history);
    void readMainWindow();
    void fillSpacing();
    void runEnded(PracticePlayer::End how);
    void watchRun();
    bool lastCharacterSounded() const;
    bool copyIsEmpty() const;
    void copyChanged();
    std::vector<std::u32string> heardGroups() const;
    void showResult(const PracticeResult& result, double seconds);
    // Whether the record was saved; LHistory says so, or why not.
    bool saveRecord(const std::vector<std::u32string>& heard, const PracticeResult& result);
    void refreshProgress();
    void setRunning(bool running);
    void enableSettings();

    PracticeHost& main_;
    PracticePlayer player_;
    QTimer* autoCheck_;
    QTimer* watch_; // while a run sounds: has its last character sounded?
    std::unique_ptr<PracticeRenderer> renderer_;
    std::unique_ptr<BandRenderer> band_; // the run's band, unless its conditions are off
    std::vector<std::u32string> groups_; // drawn for the run
    std::vector<std::int64_t> signEnds_; // of every character rendered so far
    std::size_t rendered_ = 0;           // groups rendered
    std::int64_t renderedSamples_ = 0;
    std::int64_t heardSamples_ = 0; // when the run ended
    std::optional<PracticeResult> result_;
    std::optional<std::uint32_t> nextSeed_;
    PracticeSelection runSelection_;
    band::BandConditions runBand_;
    bool runLadder_ = false;
    bool running_ = false;
    double characterWpm_ = 0;
    double effectiveWpm_ = 0;
    bool checkable_ = false;  // the run's characters have sounded and it is not checked yet
    bool autoChecks_ = false; // the run ended by itself: the copy is checked after a pause
};

} // namespace kelvo
