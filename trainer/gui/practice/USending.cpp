// USending: the "Sending practice" window. The learner keys with the Space bar, the mouse
// on the key area or a paddle, hears the sidetone at once, sees the decoded text, and a
// check scores the text and the timing and goes into the history shown as charts.
#include "gui/practice/USending.h"

#include "gui/practice/chart_table.h"
#include "gui/practice/practice_chart.h"
#include "gui/practice/practice_form.h"
#include "gui/practice/practice_host.h"
#include "gui/practice/result_html.h"
#include "gui/practice/sending_accessibility.h"
#include "gui/practice/sending_strip.h"
#include "gui/practice/serial_key_box.h"
#include "gui/practice/sound_key_box.h"
#include "practice/farnsworth.h"
#include "sending/paddle_keys.h"

#include "audio/live_tone.h"
#include "audio/sound_input.h"
#include "serial/serial_port.h"
#include "ui/error_report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace kelvo {

namespace {

constexpr int kSlowestWpm = 5;
constexpr int kFastestWpm = 50;

// The Key choice of a key wired to a serial port, after the three of keyboard and mouse,
// and of a key heard through the sound input.
constexpr int kSerialKeyIndex = 3;
constexpr int kSoundKeyIndex = 4;

// How often the captured sound is taken: often enough for the level meter to move and the
// marks to be handed on soon, seldom enough to cost next to nothing.
constexpr int kSoundPollMs = 25;
// The meter and what is heard are shown every so many takes: ten times a second is as fast
// as an eye follows a meter, and each showing repaints.
constexpr int kSoundShowEvery = 4;

// Echo: the pause after an answer before the next item sounds.
constexpr int kEchoPauseMs = 700;
// Echo with the sound input: how long after an item's end the input may still hear it
// (the output's and the input's buffers).
constexpr int kEchoHeardBackMs = 300;

constexpr PracticeSet kSets[] = {PracticeSet::Num, PracticeSet::Lat, PracticeSet::Rus};

QString Latin(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The key that a keying key is, or nothing.
enum class KeyingKey { Straight, Dot, Dash, Check };

std::optional<KeyingKey> KeyingKeyOf(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Space:
        return KeyingKey::Straight;
    case Qt::Key_BracketLeft:
        return KeyingKey::Dot;
    case Qt::Key_BracketRight:
        return KeyingKey::Dash;
    case Qt::Key_Control:
        return CtrlKeyOf(e.nativeScanCode(), e.nativeVirtualKey()) == CtrlKey::Right
                   ? KeyingKey::Dash
                   : KeyingKey::Dot;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyingKey::Check;
    default:
        return std::nullopt;
    }
}

QString Figure(const char* what, const ElementTiming& t) {
    if (t.count == 0)
        return QStringLiteral("%1: none").arg(QLatin1String(what));
    return QStringLiteral("%1: %2 ± %3 dots (%4)")
        .arg(QLatin1String(what))
        .arg(t.mean, 0, 'f', 2)
        .arg(t.spread, 0, 'f', 2)
        .arg(t.count);
}

QString TimingText(const TimingFigures& f) {
    if (f.dot.count() == 0)
        return QStringLiteral("Nothing was keyed.");
    QStringList lines;
    lines << QStringLiteral("Your speed: %1 WPM (dot %2 ms); dash/dot ratio %3; timing spread %4%.")
                 .arg(f.wpm, 0, 'f', 1)
                 .arg(static_cast<double>(f.dot.count()) / 1000.0, 0, 'f', 0)
                 .arg(f.dashDotRatio, 0, 'f', 2)
                 .arg(f.timingSpread, 0, 'f', 0);
    lines << Figure("Dots", f.dots) + QStringLiteral("; ") + Figure("dashes", f.dashes);
    lines << Figure("Element gaps", f.elementGaps) + QStringLiteral("; ") +
                 Figure("character gaps", f.characterGaps) + QStringLiteral("; ") +
                 Figure("word gaps", f.wordGaps);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TFSending::TFSending(PracticeHost& main)
    : QWidget(&main.hostWindow(), Qt::Window), main_(main), due_(new QTimer(this)),
      nextItem_(new QTimer(this)), soundPoll_(new QTimer(this)) {
    setObjectName(QStringLiteral("FSending"));
    setWindowTitle(QStringLiteral("Sending practice"));
    // The serial line thread's times count from the same zero, so its edges and the
    // keyboard's are on one clock.
    const auto start = std::chrono::steady_clock::now();
    start_ = start;
    clock_ = [start] {
        return std::chrono::duration_cast<KeyTime>(std::chrono::steady_clock::now() - start);
    };
    const PracticePages pages = MakePracticePages(this);
    Pages = pages.tabs;
    buildPracticePage(pages.practice);
    buildProgressPage(pages.progress);

    due_->setSingleShot(true);
    due_->setTimerType(Qt::PreciseTimer);
    connect(due_, &QTimer::timeout, this, [this] { advance(); });
    nextItem_->setSingleShot(true);
    nextItem_->setInterval(kEchoPauseMs);
    connect(nextItem_, &QTimer::timeout, this, [this] { soundItem(); });
    soundPoll_->setInterval(kSoundPollMs);
    connect(soundPoll_, &QTimer::timeout, this, [this] { soundTake(); });
    auto onClick = [this](QPushButton* button, void (TFSending::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { ui::RunHandler(this, [&] { (this->*handler)(); }); });
    };
    onClick(BCheck, &TFSending::BCheckClick);
    onClick(BNew, &TFSending::BNewClick);
    for (QComboBox* box : {CBExercise, CBSource, CBLayout, CBKey})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { SettingsChange(); });
    for (QSpinBox* box : {SELesson, SEItems, SEWpm})
        connect(box, &QSpinBox::valueChanged, this, [this] { SettingsChange(); });
    connect(CBReverse, &QCheckBox::toggled, this, [this] { SettingsChange(); });
    connect(SerialBox, &SerialKeyBox::keyChanged, this, [this] { SettingsChange(); });
    connect(SerialBox, &SerialKeyBox::portChanged, this, [this] { serialRestart(); });
    connect(SoundBox, &SoundKeyBox::inputChanged, this, [this] { soundRestart(); });
    KeyArea->installEventFilter(this);
    ApplySendingAccessibility(*this);
    newText();
}

TFSending::~TFSending() {
    serialReader_.reset(); // the thread posts to this window: it ends first
    soundInput_.reset();
    qApp->removeEventFilter(this);
    // A tone still there means the queue is too (the main window may be going away).
    if (tone_) {
        tone_->setPacer({}); // the keyer goes with this window
        main_.soundQueue().device().setLowLatency(false);
        main_.soundQueue().cancel(tone_);
    }
}

void TFSending::buildPracticePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* settings = new QGridLayout;
    layout->addLayout(settings);

    CBExercise = Named(new QComboBox(page), "CBExercise");
    CBExercise->addItem(QStringLiteral("Free keying"));
    CBExercise->addItem(QStringLiteral("Send the text shown"));
    CBExercise->addItem(QStringLiteral("Echo: key back what you hear"));
    CBExercise->setCurrentIndex(1);
    CBSource = Named(new QComboBox(page), "CBSource");
    for (PracticeSet set : kSets)
        CBSource->addItem(Latin(SetName(set)));
    for (WordList list : kWordLists)
        CBSource->addItem(Latin(WordListName(list)));
    CBSource->setCurrentIndex(1);
    SELesson = Named(new QSpinBox(page), "SELesson");
    SELesson->setSpecialValueText(QStringLiteral("all characters"));
    SELesson->setRange(0, LastLesson(PracticeSet::Lat));
    SEItems = Named(new QSpinBox(page), "SEItems");
    SEItems->setRange(1, kMostSendingItems);
    SEItems->setValue(2);
    CBLayout = Named(new QComboBox(page), "CBLayout");
    CBLayout->addItem(QStringLiteral("Lat"));
    CBLayout->addItem(QStringLiteral("Rus"));
    CBLayout->setToolTip(QStringLiteral("The letters free keying is decoded as"));
    CBKey = Named(new QComboBox(page), "CBKey");
    CBKey->addItem(QStringLiteral("Straight key (Space, or the mouse on the key)"));
    CBKey->addItem(QStringLiteral("Iambic A (Left/Right Ctrl or [ and ])"));
    CBKey->addItem(QStringLiteral("Iambic B (Left/Right Ctrl or [ and ])"));
    CBKey->addItem(QStringLiteral("Serial port"));
    CBKey->addItem(QStringLiteral("Sound input (microphone or line in)"));
    SEWpm = Named(new QSpinBox(page), "SEWpm");
    SEWpm->setRange(kSlowestWpm, kFastestWpm);
    SEWpm->setSuffix(QStringLiteral(" WPM"));
    SEWpm->setToolTip(QStringLiteral("The iambic keyer's speed"));
    CBReverse = Named(new QCheckBox(QStringLiteral("&Reverse paddles"), page), "CBReverse");

    SettingsRows rows(page, settings);
    rows.add(QStringLiteral("&Exercise"), CBExercise);
    rows.add(QStringLiteral("&Characters"), CBSource, SELesson);
    rows.add(QStringLiteral("&Groups or words"), SEItems);
    rows.add(QStringLiteral("La&yout"), CBLayout);
    rows.add(QStringLiteral("&Key"), CBKey, CBReverse);
    rows.add(QStringLiteral("&Speed"), SEWpm);
    settings->setColumnStretch(2, 1);
    SerialBox = new SerialKeyBox(page);
    SerialBox->setVisible(false);
    layout->addWidget(SerialBox);
    SoundBox = new SoundKeyBox(page);
    SoundBox->setVisible(false);
    layout->addWidget(SoundBox);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont large = fixed;
    large.setPointSizeF(fixed.pointSizeF() * 1.4);
    LTarget = MakeLabel(page, "LTarget");
    LTarget->setFont(large);
    LTarget->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(LTarget);

    auto* frame = new QFrame(page);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumHeight(90);
    frame->setCursor(Qt::PointingHandCursor);
    frame->setToolTip(QStringLiteral("Hold the left mouse button here, or the Space bar, to key"));
    KeyArea = frame;
    KeyArea->setObjectName(QStringLiteral("Straight key"));
    auto* keyLayout = new QVBoxLayout(frame);
    auto* keyCaption = new QLabel(
        QStringLiteral("Key here: hold the mouse button or Space; paddles: Left/Right Ctrl or [ ]"),
        frame);
    keyCaption->setAlignment(Qt::AlignCenter);
    keyCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    keyLayout->addWidget(keyCaption);
    layout->addWidget(KeyArea);

    EDecoded = Named(new QPlainTextEdit(page), "EDecoded");
    EDecoded->setReadOnly(true);
    EDecoded->setFont(large);
    EDecoded->setTabChangesFocus(true);
    EDecoded->setFixedHeight(EDecoded->fontMetrics().lineSpacing() * 3 + 12);
    layout->addWidget(EDecoded);

    auto* buttons = new QHBoxLayout;
    BNew = Named(new QPushButton(QStringLiteral("New text"), page), "BNew");
    BNew->setToolTip(QStringLiteral("Start again with a new text"));
    BCheck = Named(new QPushButton(QStringLiteral("Check"), page), "BCheck");
    BCheck->setToolTip(QStringLiteral("Check what you keyed (Return)"));
    for (QPushButton* b : {BNew, BCheck}) {
        // Space keys; it never presses a button.
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    LState = MakeLabel(page, "LState");
    buttons->addWidget(LState, 1);
    layout->addLayout(buttons);

    RResult = Named(new QTextBrowser(page), "RResult");
    RResult->setFont(large);
    RResult->setMaximumHeight(RResult->fontMetrics().lineSpacing() * 4 + 12);
    layout->addWidget(RResult);
    LScore = MakeLabel(page, "LScore");
    LTiming = MakeLabel(page, "LTiming");
    LAdvice = MakeLabel(page, "LAdvice");
    Strip = new KeyingStrip(page);
    LHistory = MakeLabel(page, "LHistory");
    for (QWidget* w : std::initializer_list<QWidget*>{LScore, LTiming, Strip, LAdvice, LHistory})
        layout->addWidget(w);
}

void TFSending::buildProgressPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    ChartAccuracy = new AccuracyChart(page, QStringLiteral("Accuracy over the runs"));
    ChartAccuracy->setObjectName(QStringLiteral("ChartAccuracy"));
    ChartSpread = new AccuracyChart(page, QStringLiteral("Timing spread over the runs"));
    ChartSpread->setObjectName(QStringLiteral("ChartSpread"));
    ChartSpread->setMeasure("Timing spread", true);
    layout->addLayout(ChartBesideTable(ChartAccuracy, new ChartTable(ChartAccuracy, page)), 1);
    layout->addLayout(ChartBesideTable(ChartSpread, new ChartTable(ChartSpread, page)), 1);
}

SendingMode TFSending::mode() const {
    constexpr SendingMode kModes[] = {SendingMode::Free, SendingMode::Text, SendingMode::Echo};
    return kModes[std::clamp(CBExercise->currentIndex(), 0, 2)];
}

std::optional<SendingSource> TFSending::source() const {
    if (mode() == SendingMode::Free)
        return std::nullopt;
    const int index = CBSource->currentIndex();
    if (index < static_cast<int>(std::size(kSets)))
        return PracticeSelection{kSets[index], SELesson->value()};
    return kWordLists[index - static_cast<int>(std::size(kSets))];
}

KeyingOptions TFSending::keyingOptions() const {
    KeyingOptions options;
    options.key = serialKey()  ? SerialBox->key()
                  : soundKey() ? SendingKey::Sound
                               : static_cast<SendingKey>(std::clamp(CBKey->currentIndex(), 0, 2));
    options.wpm = SEWpm->value();
    options.reversed = CBReverse->isChecked();
    const auto chosen = source();
    options.layout = chosen ? SourceLayout(*chosen)
                            : (CBLayout->currentIndex() == 1 ? Layout::Rus : Layout::Lat);
    return options;
}

void TFSending::SettingsChange() {
    const auto chosen = source();
    const bool sets = chosen && std::holds_alternative<PracticeSelection>(*chosen);
    if (sets) {
        const PracticeSet set = std::get<PracticeSelection>(*chosen).set;
        SELesson->setMaximum(LastLesson(set));
    }
    SELesson->setEnabled(sets);
    CBSource->setEnabled(chosen.has_value());
    SEItems->setEnabled(chosen.has_value());
    CBLayout->setEnabled(!chosen);
    const bool iambic = IsIambic(keyingOptions().key);
    SEWpm->setEnabled(iambic);
    CBReverse->setEnabled(iambic);
    SerialBox->setVisible(serialKey());
    SoundBox->setVisible(soundKey());
    KeyArea->setVisible(!serialKey() && !soundKey());
    if (QObject::sender() == CBKey) {
        serialRestart();
        soundRestart();
    }
    // The speed, the paddles and the mode apply from the next element; what is sent
    // changes with a new text.
    const KeyingOptions options = keyingOptions();
    if (session_ && options.layout == session_->options().layout && !checked_ &&
        QObject::sender() != CBExercise && QObject::sender() != CBSource &&
        QObject::sender() != SELesson && QObject::sender() != SEItems) {
        session_->SetOptions(options, now());
        serialKeying_.SetWiring(SerialBox->wiring(), *session_, now());
        fed();
        return;
    }
    newText();
}

bool TFSending::serialKey() const {
    return CBKey->currentIndex() == kSerialKeyIndex;
}

void TFSending::serialStop() {
    if (!serialReader_)
        return;
    serialReader_->Stop();
    serialEvents(); // what it saw up to the end; a key still held is let go
    if (session_) {
        serialKeying_.Lost(*session_, now());
        fed();
    }
    serialReader_.reset();
}

void TFSending::serialRestart() {
    serialStop();
    if (!serialKey() || !isVisible())
        return;
    const std::string path = SerialBox->port();
    if (path.empty()) {
        SerialBox->showState(
            QStringLiteral("No serial port was found: plug the adapter in and press \"Refresh\"."));
        return;
    }
    SerialBox->showState(QStringLiteral("Opening %1 ...").arg(QString::fromStdString(path)));
    std::unique_ptr<ModemLines> lines =
        serialLines_ ? serialLines_() : std::make_unique<serial::SerialPort>();
    // The thread only posts: the events are taken here, in order, on this thread.
    serialReader_ = std::make_unique<SerialKeyReader>(std::move(lines), path, [this] {
        QMetaObject::invokeMethod(
            this, [this] { serialEvents(); }, Qt::QueuedConnection);
    });
}

void TFSending::serialEvents() {
    if (!serialReader_ || !session_)
        return;
    const QString path = QString::fromStdString(serialReader_->path());
    bool any = false;
    for (const SerialEvent& e : serialReader_->Take()) {
        // Timed as the line changed, on the keying clock.
        const KeyTime at = std::chrono::duration_cast<KeyTime>(e.at - start_);
        switch (e.kind) {
        case SerialEvent::Kind::Opened:
            serialKeying_.Opened(e.lines);
            SerialBox->showState(QStringLiteral("Keying on %1.").arg(path));
            break;
        case SerialEvent::Kind::Lines:
            serialKeying_.Lines(e.lines, at, *session_);
            break;
        case SerialEvent::Kind::Failed:
            serialKeying_.Lost(*session_, at);
            SerialBox->showState(QString::fromStdString(e.message));
            break;
        }
        any = true;
    }
    if (any)
        fed();
}

bool TFSending::soundKey() const {
    return CBKey->currentIndex() == kSoundKeyIndex;
}

void TFSending::soundStop() {
    soundPoll_->stop();
    if (soundInput_) {
        soundTake(); // what it heard up to the end
        soundInput_.reset();
    }
    // A mark still sounding ends where the sound does.
    if (soundKeying_ && session_) {
        soundKeying_->Finish(*session_);
        fed();
    }
    soundKeying_.reset();
    soundNext_.reset();
    SoundBox->showLevel(-120);
}

void TFSending::soundRestart() {
    soundStop();
    if (!soundKey() || !isVisible())
        return;
    if (!soundCaptures_)
        SoundBox->listInputs();
    if (!soundCaptures_ && !SoundBox->anyInput()) {
        SoundBox->showState(QStringLiteral(
            "No sound input was found: plug in a microphone or choose another input, then "
            "press \"Refresh\"."));
        return;
    }
    const std::string input = SoundBox->input();
    try {
        soundInput_ =
            soundCaptures_ ? soundCaptures_(input) : std::make_unique<audio::SoundInput>(input);
    } catch (const std::exception& e) {
        SoundBox->showState(QString::fromStdString(e.what()));
        return;
    }
    soundListening_ =
        QStringLiteral("Listening to %1: key with your own key; kelvo sounds no tone of its own.")
            .arg(input.empty() ? QStringLiteral("the default input")
                               : QString::fromStdString(input));
    SoundBox->showState(soundListening_);
    soundPoll_->start();
}

void TFSending::soundTake() {
    if (!soundInput_ || !session_)
        return;
    soundSamples_.clear();
    soundInput_->Take(soundSamples_);
    if (!soundKeying_) {
        const auto origin = soundInput_->origin();
        if (!origin)
            return;
        // Sample n was heard at the origin plus n samples' time, on the keying clock.
        const KeyTime at =
            soundNext_ ? *soundNext_ : std::chrono::duration_cast<KeyTime>(*origin - start_);
        // The pitch is found again each time: the learner may have changed it, and a tone
        // is found as soon as it stands out of the last seconds.
        soundKeying_.emplace(soundInput_->sampleRate(), session_->options().layout, at);
        soundNext_.reset();
    }
    if (soundDeafUntil_)
        soundKeying_->IgnoreUntil(*soundDeafUntil_);
    const std::size_t before = session_->keying().size();
    soundKeying_->Feed(soundSamples_, *session_);
    if (const auto until = soundKeying_->HeardUntil(); until && !checked_)
        session_->AdvanceTo(*until);
    if (session_->keying().size() != before || !soundSamples_.empty())
        fed();
    soundFresh_ = soundFresh_ || !soundSamples_.empty();
    if (++soundTakes_ % kSoundShowEvery == 0 && soundFresh_) {
        SoundBox->showLevel(soundKeying_->TakePeakDb());
        SoundBox->showHeard(soundKeying_->pitchHz(), soundKeying_->wpm());
        soundFresh_ = false;
    }
    if (const std::string failure = soundInput_->failure(); !failure.empty()) {
        soundInput_.reset(); // what it heard is in; the keying ends there
        soundStop();
        SoundBox->showState(QString::fromStdString(failure));
        return;
    }
    SoundBox->showState(soundKeying_->Silent()
                            ? QStringLiteral("The input is silent: check the cable and the "
                                             "input's level in the system's sound settings.")
                            : soundListening_);
}

// A check ends the keying: what was heard up to now counts, and listening goes on afresh
// for the next text.
void TFSending::soundFinish() {
    if (!soundInput_)
        return;
    soundTake();
    if (!soundKeying_)
        return;
    soundKeying_->Finish(*session_);
    soundNext_ = soundKeying_->End();
    soundKeying_.reset();
}

void TFSending::BNewClick() {
    newText();
}

void TFSending::newText() {
    std::uint32_t seed = nextSeed_ ? *nextSeed_ : std::random_device{}();
    nextSeed_.reset();
    target_.clear();
    drill_.reset();
    awaiting_ = false;
    nextItem_->stop();
    const auto chosen = source();
    if (chosen && mode() == SendingMode::Echo) {
        drill_.emplace(*chosen, EchoSpeed{SEWpm->value()}, seed);
        LTarget->setText(QStringLiteral("Listen, and key back what you hear."));
    } else if (chosen) {
        for (const std::u32string& item : SendingTexts(seed).Text(*chosen, SEItems->value()))
            target_ += (target_.empty() ? U"" : U" ") + item;
        LTarget->setText(FromU32(target_));
    } else {
        LTarget->setText(QStringLiteral("Key anything: what you send is decoded below."));
    }
    newSession();
    if (drill_)
        nextItem_->start();
}

void TFSending::soundItem() {
    if (!drill_ || checked_)
        return;
    // The item sounds through the sidetone, at the drill's speed, each edge at its time.
    ensureTone();
    if (!tone_)
        return;
    const Keying keying = KeyingOf(
        IdealElements(drill_->Item(), session_->options().layout, DotOf(drill_->Wpm())), now());
    for (const KeyEdge& e : keying)
        tone_->key(e.down, e.at);
    main_.soundQueue().service();
    itemEnds_ = keying.empty() ? now() : keying.back().at;
    // A microphone hears the item too: what it hears until the item has sounded out (and
    // come back through both devices) is not the learner's answer.
    if (soundKey())
        soundDeafUntil_ = itemEnds_ + std::chrono::milliseconds(kEchoHeardBackMs);
    itemFrom_ = session_->decoder().Characters().size();
    awaiting_ = true;
    LState->setText(QStringLiteral("Listen (%1 WPM), then key it back.").arg(drill_->Wpm()));
}

void TFSending::judgeEcho(bool ended) {
    if (!drill_ || !awaiting_)
        return;
    const std::vector<DecodedCharacter> all = session_->decoder().Characters();
    if (all.size() <= itemFrom_ && !ended)
        return;
    const std::vector<DecodedCharacter> answer(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(itemFrom_, all.size())), all.end());
    const std::u32string item = drill_->Item();
    switch (drill_->Judge(ScoredText(answer), ended)) {
    case EchoDrill::Verdict::Pending:
        return;
    case EchoDrill::Verdict::Right:
        LState->setText(QStringLiteral("Right: %1.").arg(FromU32(item)));
        break;
    case EchoDrill::Verdict::Wrong:
        LState->setText(QStringLiteral("Not quite: it was %1. Again.").arg(FromU32(item)));
        break;
    }
    itemFrom_ = all.size();
    awaiting_ = false;
    if (!ended)
        nextItem_->start();
}

void TFSending::newSession() {
    releaseAll();
    due_->stop();
    session_ = std::make_unique<KeyingSession>(keyingOptions());
    result_.reset();
    checked_ = false;
    EDecoded->clear();
    RResult->clear();
    for (QLabel* l : {LScore, LTiming, LAdvice, LHistory})
        l->clear();
    Strip->setKeyings({}, {});
    LState->setText(QStringLiteral("Key the text; Return checks it."));
}

void TFSending::ensureTone() {
    if (tone_)
        return;
    audio::SoundQueue& queue = main_.soundQueue();
    // Sound-card mode has no tone of its own: the speaker tone serves as the sidetone.
    const int freq = main_.keyer().state().ToneFreq;
    // Two periods ahead: one left a busy machine's window short of samples in the middle
    // of a tone (a dropout, heard as a click). A release renders again what the device
    // has not yet taken, so the lead does not make it late.
    auto tone = std::make_unique<audio::LiveTone>(freq, queue.sampleRate(),
                                                  2 * queue.device().devicePeriod());
    audio::LiveTone* raw = tone.get();
    // The keyer decides its elements as the tone renders them, on the sample clock.
    tone->setPacer([this, raw](KeyTime until) {
        const auto hold = session_->PaceKeyer(until);
        for (const KeyEdge& e : session_->TakeToneEdges())
            raw->key(e.down, e.at);
        return hold;
    });
    tone->onGone = [this, raw] {
        if (tone_ == raw)
            tone_ = nullptr;
    };
    tone_ = raw;
    queue.add(std::move(tone));
}

void TFSending::fed() {
    const std::vector<KeyEdge> edges = session_->TakeToneEdges();
    // A key heard through the sound input has a tone of its own: kelvo sounds none.
    if (!edges.empty() && !soundKey()) {
        ensureTone();
        if (tone_) {
            for (const KeyEdge& e : edges)
                tone_->key(e.down, e.at);
            main_.soundQueue().service();
        }
    }
    const QString text = FromU32(session_->Text());
    if (EDecoded->toPlainText() != text)
        EDecoded->setPlainText(text);
    if (drill_ && !checked_ && now() > itemEnds_)
        judgeEcho(false);
    if (soundKey()) {
        // The sound decides when a character closes, as it is taken: see soundTake().
        due_->stop();
    } else if (const auto next = session_->NextDue()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*next - now());
        due_->start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
    } else {
        due_->stop();
    }
}

void TFSending::advance() {
    session_->AdvanceTo(now());
    fed();
}

void TFSending::releaseAll() {
    if (!session_)
        return;
    session_->ReleaseAll(now());
    fed();
    if (tone_) {
        tone_->release();
        main_.soundQueue().service();
    }
}

bool TFSending::keying(bool active) {
    if (active == filtering_)
        return active;
    filtering_ = active;
    audio::AudioSink& device = main_.soundQueue().device();
    if (active) {
        // The tone joins the queue with the first key: joining now would stop a copy
        // practice run that merely plays while this window is in front.
        qApp->installEventFilter(this);
        device.setLowLatency(true);
        device.prepare();
    } else {
        qApp->removeEventFilter(this);
        releaseAll();
        device.setLowLatency(false);
    }
    return active;
}

bool TFSending::keyEvent(QKeyEvent* e) {
    const auto key = KeyingKeyOf(*e);
    if (!key || (e->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) != 0)
        return false;
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept(); // a keying key is never a shortcut here
        return true;
    }
    const bool down = e->type() == QEvent::KeyPress;
    if (*key == KeyingKey::Check) {
        if (down && !e->isAutoRepeat())
            ui::RunHandler(this, [this] { BCheckClick(); });
        return true;
    }
    if (e->isAutoRepeat() || checked_ || serialKey() || soundKey())
        return true; // another key keys: the keyboard's keys only do not reach controls
    const KeyTime at = now();
    switch (*key) {
    case KeyingKey::Straight:
        down ? session_->StraightDown(StraightInput::Keyboard, at)
             : session_->StraightUp(StraightInput::Keyboard, at);
        break;
    case KeyingKey::Dot:
    case KeyingKey::Dash: {
        const Paddle paddle = *key == KeyingKey::Dot ? Paddle::Left : Paddle::Right;
        down ? session_->PaddleDown(paddle, at) : session_->PaddleUp(paddle, at);
        break;
    }
    case KeyingKey::Check:
        break;
    }
    fed();
    return true;
}

bool TFSending::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!isActiveWindow() || !widget || widget->window() != this)
            return false;
        return keyEvent(static_cast<QKeyEvent*>(event));
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        if (watched != KeyArea)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || checked_)
            return false;
        if (event->type() == QEvent::MouseButtonRelease)
            session_->StraightUp(StraightInput::Mouse, now());
        else
            session_->StraightDown(StraightInput::Mouse, now());
        fed();
        return true;
    }
    default:
        return false;
    }
}

void TFSending::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        keying(isActiveWindow() && isVisible());
    QWidget::changeEvent(event);
}

void TFSending::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keyer's speed follows the main window's tempo when the window opens.
    SEWpm->setValue(std::clamp(static_cast<int>(std::lround(CharacterWpm(main_.keyer().state()))),
                               kSlowestWpm, kFastestWpm));
    refreshProgress();
    serialRestart();
    soundRestart();
}

void TFSending::hideEvent(QHideEvent* event) {
    // Hidden, not destroyed: the settings and the place stay for the session.
    serialStop();
    soundStop();
    keying(false);
    if (tone_)
        main_.soundQueue().cancel(tone_);
    QWidget::hideEvent(event);
}

void TFSending::BCheckClick() {
    if (checked_) {
        newText(); // Return again: the next text
        return;
    }
    soundFinish();
    releaseAll();
    due_->stop();
    session_->Finish(now());
    fed();
    nextItem_->stop();
    judgeEcho(true);
    checked_ = true;
    result_ = ResultOf(*session_, drill_ ? drill_->SoundedText() : target_);
    showResult(*result_);
    if (drill_ && !drill_->Answers().empty())
        LScore->setText(QStringLiteral("Echo: %1 of %2 answers right (%3%).")
                            .arg(std::count_if(drill_->Answers().begin(), drill_->Answers().end(),
                                               [](const EchoAnswer& a) { return a.right; }))
                            .arg(drill_->Answers().size())
                            .arg(std::lround(drill_->Accuracy())));
    if (result_->scored.empty() && result_->keyed.empty())
        LHistory->setText(
            QStringLiteral("Nothing was keyed, so this is not saved to the history."));
    else
        saveRecord(*result_);
    refreshProgress();
    LState->setText(QStringLiteral("Checked. Press Return or \"New text\" for the next text."));
    SpeakSendingResult(*this);
}

void TFSending::showResult(const SendingResult& r) {
    EDecoded->setPlainText(FromU32(r.shown));
    if (r.check) {
        RResult->setHtml(ResultHtml(*r.check));
        LScore->setText(QStringLiteral("Accuracy %1% (%2 of %3 characters right).")
                            .arg(std::lround(r.check->accuracy() * 100))
                            .arg(r.check->correctCount)
                            .arg(r.check->sentCount));
    } else {
        RResult->setPlainText(FromU32(r.shown));
        LScore->setText(QStringLiteral("Free keying: no text to score against."));
    }
    LTiming->setText(TimingText(r.figures));
    LAdvice->setText(QString::fromStdString(r.advice));
    Strip->setKeyings(r.keyed, r.ideal);
}

void TFSending::saveRecord(const SendingResult& r) {
    const std::string time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    SendingRecord record = RecordOf(r, time, mode(), source(), session_->options(), target_);
    if (drill_) {
        // An echo run's line: the items sounded, the answers, the share of right ones.
        record.target = drill_->SoundedText();
        record.decoded = drill_->KeyedText();
        record.accuracy = drill_->Accuracy();
    }
    LHistory->setText(SaveToHistory([&] { AppendSendingRecord(SendingHistoryPath(), record); }));
}

void TFSending::refreshProgress() {
    std::vector<double> accuracy;
    std::vector<double> spread;
    try {
        const SendingHistory history = LoadSendingHistory(SendingHistoryPath());
        for (const SendingPoint& p : SendingProgress(history.records)) {
            if (p.accuracy)
                accuracy.push_back(*p.accuracy);
            spread.push_back(std::min(p.timingSpread, 100.0));
        }
    } catch (const std::exception& e) {
        ChartAccuracy->setToolTip(QString::fromStdString(e.what()));
    }
    ChartAccuracy->setRuns(std::move(accuracy));
    ChartSpread->setRuns(std::move(spread));
}

} // namespace kelvo
