// The main window TFKelvo: the editor, the on-screen keyboard and the sound controls.
// It wires its controls to the keyer, the code book, the transmission and the training.
#pragma once

#include "code/code_book.h"
#include "code/keyer.h"
#include "gui/practice/practice_host.h"
#include "gui/window_jobs.h"
#include "transmission/keyboard_actions.h"
#include "transmission/run_job.h"
#include "transmission/training.h"
#include "transmission/transmission.h"

#include "audio/audio_sink.h"
#include "audio/sound_queue.h"
#include "audio/sound_queue_timer.h"

#include <QFileDialog>
#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTextEdit;

namespace kelvo {

namespace decoding {
struct SoundDecoding;
}

class BackgroundJob;
class MainWindowAccessibility;
class TFAbout;
class TFHelp;
class TFPractice;
class TFSending;
class TFCallsigns;

class TFKelvo : public QMainWindow,
                private KeyboardHost,
                private TransmissionHost,
                private TrainingHost,
                private PracticeHost {
    Q_OBJECT

public:
    explicit TFKelvo(audio::AudioSink& sink, QWidget* parent = nullptr);
    ~TFKelvo() override;

    // The windows the "Help" menu shows; created by the program's start.
    void setInfoWindows(TFAbout* about, TFHelp* help);

    // Controls, with the names of the window's design.
    QTextEdit* REdit;
    QLabel* LMGr;
    QPushButton* BStart;
    QPushButton* BTrainingNum;
    QPushButton* BTrainingLat;
    QPushButton* BTrainingRus;
    QScrollBar* SBTempo;
    QScrollBar* SBTone;
    QLabel* LTemp;
    QLabel* LTempo;
    QLabel* LTon;
    QLabel* LTone;
    QLabel* LSystem;
    QRadioButton* RadioButton2;
    QLabel* LSBlaster;
    QRadioButton* RBSBlaster;
    QLabel* LRL;
    QPushButton* BRL;
    QPushButton* CQ;
    QPushButton* B__;
    QFileDialog* OpenDialog1 = nullptr; // made on first use
    QFileDialog* SaveDialog1 = nullptr;
    QFileDialog* ExportDialog1 = nullptr;
    QFileDialog* DecodeDialog1 = nullptr;
    QMenu* Mfile;
    QAction* MFOpen;
    QAction* Saveas1;
    QAction* MFExportSound;
    QAction* MFDecodeSound; // beyond the original menu: the Morse in a recording
    QAction* MFExit;
    QAction* Exit1;
    QMenu* MPractice; // beyond the original menu: the copy practice window
    QAction* MPCopy;
    QAction* MPSend;
    QAction* MPCallsigns;
    QMenu* MHelp;
    QAction* MHHelp;
    QAction* MHAbout;

    QPushButton* SignButton(Key key) const { return signButtons_[static_cast<std::size_t>(key)]; }

    // Handlers, named after their control and event. Those that sound, or change what
    // sounds, join the sound queue and run in the order the user made them; none waits.
    void FormShow();
    void SBTempoChange();
    void SBToneChange();
    void RBSBlasterClick();
    void RadioButton2Click();
#define KELVO_DECLARE_CLICK(name) void name##Click(QObject* Sender = nullptr);
    KELVO_SIGN_BUTTONS(KELVO_DECLARE_CLICK) // B1Click ... BmmmmClick
#undef KELVO_DECLARE_CLICK
    void SignButtonClick(Key key);
    void CQClick();
    void BRLClick();
    void B__Click();
    void REditKeyUp(int virtualKey);
    void Exit1Click();
    void BStartClick();
    void TransmitText();
    void BTrainingNumClick();
    void BTrainingLatClick();
    void BTrainingRusClick();
    void TrainingGroupNum();
    void TrainingGroupLat();
    void TrainingGroupRus();
    void MFOpenClick();
    void Saveas1Click();
    void MFExportSoundClick();
    void MFDecodeSoundClick();
    void MPCopyClick();
    void MPSendClick();
    void MPCallsignsClick();
    void MHHelpClick();
    void MHAboutClick();

    // Also what the practice windows use of this window.
    Keyer& keyer() override {
        return keyer_;
    }
    audio::SoundTimeline& timeline() override {
        return queue_.timeline();
    }
    audio::SoundQueue& soundQueue() override {
        return queue_;
    }
    // A transmission or a training run waits or sounds.
    bool running() const {
        return runs_ > 0;
    }
    // An export to a file runs.
    bool exporting() const {
        return export_ != nullptr;
    }
    // A sound file is being decoded.
    bool decoding() const {
        return decode_ != nullptr;
    }
    RandomGenerator& random() {
        return random_;
    }
    bool editorIsGrey() const;
    // The copy practice window once the menu has opened it.
    TFPractice* practiceWindow() const {
        return FPractice;
    }
    // The sending practice window once the menu has opened it.
    TFSending* sendingWindow() const {
        return FSending;
    }
    // The callsign drill window once the menu has opened it.
    TFCallsigns* callsignWindow() const {
        return FCallsigns;
    }
    // What screen readers are told: names, spoken signs and statuses.
    MainWindowAccessibility& accessibility() const {
        return *accessibility_;
    }

    // Opens a file dialog and returns at once; `chosen` runs with the name once one is
    // chosen. Tests replace it.
    using DialogRunner =
        std::function<void(QFileDialog& dialog, std::function<void(const QString&)> chosen)>;
    void setDialogRunner(DialogRunner runner) {
        runDialog_ = std::move(runner);
    }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildKeyboard(QWidget* client);
    void buildControls(QWidget* client);
    void buildMenu();
    void setTabOrder();
    void connectHandlers();
    // Joins the sound queue: runs in its turn, after everything the user did before.
    void act(std::function<void()> action);
    // A transmission or training run: the editor stays as it is until the run has ended.
    void run(RunJob::Steps steps);
    void setRunning(bool running);
    void runTraining(TrainingKind kind);
    void writeToEditor(char32_t c);
    QFileDialog& exportDialog();
    QFileDialog& decodeDialog();
    void insertDecoded(const decoding::SoundDecoding& decoded);
    bool holdKey(const QKeyEvent& press);
    void stopSound();
    void setLabel(QLabel* label, const QString& caption);
    void openToneFile(int position);
    QFileDialog& fileDialog(QFileDialog::AcceptMode mode);
    static void setTextFileFilter(QFileDialog& dialog);
    void chooseFile(QFileDialog& dialog, std::function<void(const QString&)> chosen);

    // KeyboardHost
    Layout currentLayout() const override;
    void setSignPicture(const std::string& picture, Key key, Layout layout) override;
    std::optional<char32_t> lastEditorCharacter() const override;
    void emptyEditor() override; // also the training's
    // TransmissionHost
    std::size_t editorTextLength() const override;
    const std::u32string& walkedText() override;
    void setLayout(Layout layout) override;
    void runButton(Key key) override;
    void wordGap() override;
    void reportTooShort(const std::string& message) override;
    // TrainingHost
    void setEditorGrey(bool grey) override;
    void appendToEditor(char32_t c) override;
    // PracticeHost
    QWidget& hostWindow() override {
        return *this;
    }

    const std::u32string& editorLines() const;

    audio::SoundQueue queue_;
    audio::SoundQueueTimer queueTimer_;
    Keyer keyer_;
    KeyboardActions actions_;
    Transmission transmission_;
    RandomGenerator random_;
    Training training_;
    std::array<QPushButton*, kKeyCount> signButtons_{};
    TFAbout* FAbout = nullptr;
    TFHelp* FHelp = nullptr;
    TFPractice* FPractice = nullptr; // made on first use
    TFSending* FSending = nullptr;   // made on first use
    TFCallsigns* FCallsigns = nullptr; // made on first use
    MainWindowAccessibility* accessibility_ = nullptr;
    DialogRunner runDialog_;
    BackgroundJob* export_ = nullptr; // while an export runs
    BackgroundJob* decode_ = nullptr; // while a sound file is decoded
    bool shown_ = false;
    int runs_ = 0;             // transmissions and training runs queued or sounding
    int heldKeys_ = 0;         // keys typed meanwhile that wait for their turn
    bool typingHeld_ = false;  // a held key is being typed now
    bool appendJoins_ = false;      // the next character written joins the edit before it
    mutable std::u32string walked_; // the editor's lines with CR LF, while it is unchanged
    mutable bool walkedStale_ = true;
};

} // namespace kelvo
