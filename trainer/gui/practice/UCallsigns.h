// UCallsigns: the "Callsign drill" window. Calls are heard one by one and typed back; each
// is scored at once and the speed follows, up after a right call, down after a wrong one.
// The attempts go into a history, the best ten into a top list.
#pragma once

#include "band/band_conditions.h"
#include "drill/call_renderer.h"
#include "drill/drill_attempt.h"
#include "drill/recognition_clock.h"
#include "gui/practice/practice_player.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimer;

namespace kelvo {

class BandConditionsBox;
class PracticeHost;
class ScoreChart;

class TFCallsigns : public QWidget {
    Q_OBJECT

public:
    // Sounds through the main window's queue, after what the main window sounds.
    explicit TFCallsigns(PracticeHost& main);
    ~TFCallsigns() override;

    // Handlers, named after their control and event.
    void BStartClick();
    void BRepeatClick(); // and F6
    void BEndClick();    // and Escape
    void ECallReturn();
    void SpeedChange();
    void CallsChosen(); // CBCalls: a file is chosen in a dialog

    // Controls.
    QTabWidget* Pages;
    QSpinBox* SESpeed;
    QLabel* LCpm;
    QSpinBox* SEStep;
    QSpinBox* SECalls;
    QSpinBox* SEPitch;
    QCheckBox* CBVaryPitch;
    QComboBox* CBCalls;
    QCheckBox* CBPortable;
    QLabel* LCallFile;
    QComboBox* CBBand; // of BandBox
    QPushButton* BStart;
    QPushButton* BRepeat;
    QPushButton* BEnd;
    QLabel* LState;
    QLineEdit* ECall;
    QTableWidget* TCalls;
    QLabel* LSummary;
    QLabel* LHistory;
    QTableWidget* TTop;
    ScoreChart* ChartScores;
    QLabel* LProgressNote;
    BandConditionsBox* BandBox; // the "Band conditions" page

    // CBCalls's items.
    static constexpr int kGeneratedItem = 0, kFileItem = 1;
    // The pause between a call's result and the next call.
    static constexpr int kPauseMs = 500;
    // How often a call looks whether it has sounded.
    static constexpr int kWatchMs = 25;

    drill::DrillSettings settings() const;
    // Reads a call list for the next attempts: LCallFile says how many calls; a file that
    // cannot be used is reported and the calls are generated again.
    void loadCallFile(const QString& path);
    const std::vector<std::string>& fileCalls() const { return fileCalls_; }

    const drill::DrillAttempt* attempt() const { return attempt_.get(); }
    bool running() const { return attempt_ && !attempt_->finished(); }
    PracticePlayer& player() { return player_; }
    // The sound of the call now heard.
    const drill::RenderedCall& currentSound() const { return sound_; }
    // Between a call's result and the next call.
    bool pausing() const;

    // The seed of the next attempt instead of a random one; for tests.
    void setNextSeed(std::uint32_t seed) { nextSeed_ = seed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildDrillPage(QWidget* page);
    void buildProgressPage(QWidget* page);
    void nameControls();
    void playCurrent();
    void sound();
    bool soundEnded(); // and notes when, once it has
    void firstKey();
    void playerEnded(PracticePlayer::End how);
    void showCallResult(const drill::CallResult& result);
    void finish();
    void saveAttempt();
    void refreshHistory();
    void setRunning(bool running);

    PracticeHost& main_;
    PracticePlayer player_;
    QTimer* pause_;
    QTimer* watch_;
    QElapsedTimer clock_;
    std::unique_ptr<drill::DrillAttempt> attempt_;
    drill::RenderedCall sound_;
    std::uint64_t seed_ = 0;
    std::optional<std::uint32_t> nextSeed_;
    drill::RecognitionClock recognition_; // of the call now heard, on clock_
    std::vector<std::string> fileCalls_; // of the chosen file
    QString fileName_;
};

} // namespace kelvo
