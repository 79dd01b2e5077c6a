// USending: the "Sending practice" window. The learner keys with the Space bar, the mouse
// on the key area or a paddle, hears the sidetone at once, sees the decoded text, and a
// check scores the text and the timing and goes into the history shown as charts.
#pragma once

#include "sending/echo_drill.h"
#include "sending/keying_session.h"
#include "sending/sending_exercise.h"
#include "sending/sending_result.h"
#include "sending/serial_key_reader.h"
#include "sending/serial_keying.h"
#include "sending/sound_keying.h"

#include <QWidget>

#include <cstdint>
#include <functional>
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
class QTabWidget;
class QTextBrowser;
class QTimer;

namespace kelvo {

namespace audio {
class LiveTone;
class SoundCapture;
} // namespace audio

class PracticeHost;
class AccuracyChart;
class KeyingStrip;
class SerialKeyBox;
class SoundKeyBox;

class TFSending : public QWidget {
    Q_OBJECT

public:
    explicit TFSending(PracticeHost& main);
    ~TFSending() override;

    // Handlers, named after their control and event.
    void BCheckClick();
    void BNewClick();
    void SettingsChange();

    // Controls.
    QTabWidget* Pages;
    QComboBox* CBExercise;
    QComboBox* CBSource;
    QSpinBox* SELesson;
    QSpinBox* SEItems;
    QComboBox* CBLayout;
    QComboBox* CBKey;
    QSpinBox* SEWpm;
    QCheckBox* CBReverse;
    SerialKeyBox* SerialBox; // the port and lines of a key wired to a serial port
    SoundKeyBox* SoundBox;   // the input and level of a key heard through the sound input
    QLabel* LTarget;
    QWidget* KeyArea; // the straight key under the mouse
    QPlainTextEdit* EDecoded;
    QPushButton* BNew;
    QPushButton* BCheck;
    QLabel* LState;
    QTextBrowser* RResult;
    QLabel* LScore;
    QLabel* LTiming;
    QLabel* LAdvice;
    KeyingStrip* Strip;
    QLabel* LHistory;
    AccuracyChart* ChartAccuracy;
    AccuracyChart* ChartSpread;

    SendingMode mode() const;
    std::optional<SendingSource> source() const;
    KeyingOptions keyingOptions() const;
    const std::u32string& target() const { return target_; }
    const KeyingSession& session() const { return *session_; }
    const std::optional<SendingResult>& result() const { return result_; }
    const std::optional<EchoDrill>& drill() const { return drill_; }
    audio::LiveTone* tone() const { return tone_; }

    // The keying clock; a test sets one that moves with its recording.
    using Clock = std::function<KeyTime()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Whether the key is one wired to a serial port.
    bool serialKey() const;
    // Where the serial port's lines come from: the real port, or a test's fake, whose
    // times count from serialOrigin() as the keying clock does.
    using SerialLines = std::function<std::unique_ptr<ModemLines>()>;
    void setSerialLines(SerialLines lines) { serialLines_ = std::move(lines); }
    ModemLines::TimePoint serialOrigin() const { return start_; }
    // Whether the key is one heard through the sound input.
    bool soundKey() const;
    // Where the sound input's samples come from: the sound card, or a test's, whose
    // origin() counts from serialOrigin() as the keying clock does.
    using SoundCaptures =
        std::function<std::unique_ptr<audio::SoundCapture>(const std::string& input)>;
    void setSoundCapture(SoundCaptures captures) { soundCaptures_ = std::move(captures); }
    const SoundKeying* soundKeying() const { return soundKeying_ ? &*soundKeying_ : nullptr; }
    // The seed of the next text instead of a random one; for tests.
    void setNextSeed(std::uint32_t seed) { nextSeed_ = seed; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPracticePage(QWidget* page);
    void buildProgressPage(QWidget* page);
    void newSession();
    void newText();
    bool keyEvent(QKeyEvent* event);
    bool keying(bool active);
    void fed();
    void advance();
    void ensureTone();
    void releaseAll();
    void soundItem();
    void judgeEcho(bool ended);
    void showResult(const SendingResult& result);
    void saveRecord(const SendingResult& result);
    void refreshProgress();
    KeyTime now() const { return clock_(); }
    void serialRestart();
    void serialStop();
    void serialEvents();
    void soundRestart();
    void soundStop();
    void soundTake();
    void soundFinish();

    PracticeHost& main_;
    std::unique_ptr<KeyingSession> session_;
    std::optional<SendingResult> result_;
    std::u32string target_;
    audio::LiveTone* tone_ = nullptr; // owned by the queue while it lasts
    QTimer* due_;                     // the keyer's next edge, the decoder's next decision
    QTimer* nextItem_;                // echo: the pause before the next item sounds
    std::optional<EchoDrill> drill_;
    std::size_t itemFrom_ = 0; // echo: the decoded characters before the item's answer
    KeyTime itemEnds_{0};      // echo: when the item has sounded
    bool awaiting_ = false;    // echo: an item has sounded and waits for its answer
    Clock clock_;
    ModemLines::TimePoint start_; // the keying clock's zero on the monotonic clock
    SerialLines serialLines_;
    std::unique_ptr<SerialKeyReader> serialReader_;
    SerialKeying serialKeying_;
    SoundCaptures soundCaptures_;
    std::unique_ptr<audio::SoundCapture> soundInput_;
    std::optional<SoundKeying> soundKeying_;
    std::optional<KeyTime> soundNext_;      // after a check: where the next listening begins
    std::optional<KeyTime> soundDeafUntil_; // echo: the item sounds until then
    std::vector<float> soundSamples_;
    QTimer* soundPoll_; // takes the captured sound
    int soundTakes_ = 0;
    bool soundFresh_ = false; // sound came since the meter was last shown
    QString soundListening_;  // the state shown while the input is heard
    std::optional<std::uint32_t> nextSeed_;
    bool filtering_ = false; // keying keys are taken from the whole application
    bool checked_ = false;
};

} // namespace kelvo
