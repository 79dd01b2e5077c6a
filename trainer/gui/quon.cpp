// The main window TFKelvo: the editor, the on-screen keyboard and the sound controls.
// It wires its controls to the keyer, the code book, the transmission and the training.
#include "gui/quon.h"

#include "code/sound_controls.h"
#include "gui/background_job.h"
#include "gui/main_window_accessibility.h"
#include "gui/practice/UCallsigns.h"
#include "gui/practice/UPractice.h"
#include "gui/practice/USending.h"
#include "gui/UAbout.h"
#include "gui/UHelp.h"
#include "install_paths.h"
#include "transmission/typed_keys.h"

#include "ui/design_font.h"
#include "ui/error_report.h"
#include "ui/key_codes.h"
#include "ui/message_box.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextEdit>

namespace kelvo {

using ui::DesignFont;
using ui::WindowFont;

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(true); // Enter clicks the focused button, as the space bar does
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

QScrollBar* MakeScrollBar(QWidget* parent, const char* name, int left, int top, int width) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(left, top, width, 17);
    bar->setFocusPolicy(Qt::StrongFocus); // arrows, Page Up/Down, Home and End move it
    return bar;
}

// A radio button that stays a Tab stop of its own. Qt makes the buttons of a group one
// Tab stop, taking Tab from the others when one gets the focus; the window's tab order
// names both device buttons.
class TabStopRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void focusInEvent(QFocusEvent* event) override { QWidget::focusInEvent(event); }
};

QRadioButton* MakeRadioButton(QWidget* parent, const char* name, int left, int top) {
    auto* radio = new TabStopRadioButton(parent);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setGeometry(left, top, 17, 17);
    return radio;
}

} // namespace

TFKelvo::TFKelvo(audio::AudioSink& sink, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      queue_(sink), queueTimer_(queue_), keyer_(queue_.timeline(), queue_.timeline().player()),
      actions_(keyer_, *this), transmission_(keyer_, *this), training_(keyer_, *this, random_),
      runDialog_([this](QFileDialog& dialog, std::function<void(const QString&)> chosen) {
          chooseFile(dialog, std::move(chosen));
      }) {
    setObjectName(QStringLiteral("FKelvo"));
    setWindowTitle(QStringLiteral("Kelvo"));
    setFont(WindowFont());
    auto* client = new QWidget(this);
    setCentralWidget(client);

    buildKeyboard(client);
    buildControls(client);
    buildMenu();
    setTabOrder();
    connectHandlers();
    accessibility_ = new MainWindowAccessibility(*this);

    move(90, 107);
    resize(609, 262); // the outer 617 x 289 of the design, less its frame

    // An error out of a sound in the queue is shown as any handler's error.
    queue_.setErrorHandler([this](std::exception_ptr error) { ui::ShowErrorReport(this, error); });
    // Escape stops whatever sounds, and with it a run.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { stopSound(); });
    // A press comes before the click or key release that sounds: a device closed while
    // idle opens meanwhile.
    qApp->installEventFilter(this);
}

TFKelvo::~TFKelvo() {
    qApp->removeEventFilter(this);
    delete export_; // cancels it and waits for its thread
    delete decode_;
}

void TFKelvo::setInfoWindows(TFAbout* about, TFHelp* help) {
    FAbout = about;
    FHelp = help;
}

void TFKelvo::buildKeyboard(QWidget* client) {
    // Four rows like a PC keyboard: each starts 16 pixels right of the one above.
    constexpr struct {
        int top, left, count;
    } kRows[] = {{84, 4, 11}, {116, 20, 12}, {148, 36, 12}, {180, 52, 10}};
    const QFont keyFont = DesignFont(QStringLiteral("Arial"), 17);
    std::size_t index = 0;
    for (const auto& row : kRows) {
        for (int i = 0; i < row.count; ++i, ++index) {
            const CodeBookEntry& entry = CodeBook::Entries()[index];
            auto* button = MakeButton(
                client, std::string(entry.name).c_str(),
                QString::fromUtf8(entry.caption.data(), static_cast<int>(entry.caption.size())),
                row.left + 48 * i, row.top, 41, 25);
            button->setFont(entry.key == Key::Bllll ? WindowFont() : keyFont);
            signButtons_[index] = button;
        }
    }
    B__ = MakeButton(client, "B__", QString(), 4 + 48 * 11, 84, 41, 25);
    B__->setFont(keyFont);
}

void TFKelvo::buildControls(QWidget* client) {
    REdit = new QTextEdit(client);
    REdit->setObjectName(QStringLiteral("REdit"));
    REdit->setGeometry(4, 4, 237, 73);
    REdit->setTabChangesFocus(true);
    connect(REdit->document(), &QTextDocument::contentsChanged, this,
            [this] { walkedStale_ = true; });

    LMGr = MakeLabel(client, "LMGr", QString(), 248, 12);
    LMGr->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 19));

    BStart = MakeButton(client, "BStart", QStringLiteral("Start"), 244, 56, 33, 17);
    BTrainingNum = MakeButton(client, "BTrainingNum", QStringLiteral("Num"), 280, 56, 33, 17);
    BTrainingNum->setToolTip(QStringLiteral("Training for Num"));
    BTrainingLat = MakeButton(client, "BTrainingLat", QStringLiteral("Lat"), 316, 56, 33, 17);
    BTrainingLat->setToolTip(QStringLiteral("Training for Lat"));
    BTrainingRus = MakeButton(client, "BTrainingRus", QStringLiteral("Rus"), 352, 56, 33, 17);
    BTrainingRus->setToolTip(QStringLiteral("Training for Rus"));

    SBTempo = MakeScrollBar(client, "SBTempo", 388, 56, 105);
    SBTempo->setRange(kTempoMin, kTempoMax);
    SBTempo->setSingleStep(kTempoSmallStep);
    SBTempo->setPageStep(kTempoLargeStep);
    SBTempo->setValue(100);
    SBTone = MakeScrollBar(client, "SBTone", 496, 56, 109);
    SBTone->setRange(kToneMin, kToneMax);
    SBTone->setSingleStep(kToneStep);
    SBTone->setPageStep(kToneStep);
    SBTone->setValue(500);

    LTemp = MakeLabel(client, "LTemp", QStringLiteral("Tempo"), 408, 40);
    LTempo = MakeLabel(client, "LTempo", QStringLiteral("LTempo"), 444, 40);
    LTon = MakeLabel(client, "LTon", QStringLiteral("Tone"), 524, 40);
    LTone = MakeLabel(client, "LTone", QStringLiteral("LTone"), 556, 40);
    LSystem = MakeLabel(client, "LSystem", QStringLiteral("System"), 408, 12);
    LSystem->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 13));
    LSystem->adjustSize();
    RadioButton2 = MakeRadioButton(client, "RadioButton2", 456, 12);
    RadioButton2->setChecked(true);
    LSBlaster = MakeLabel(client, "LSBlaster", QStringLiteral("SoundBlaster:"), 492, 12);
    LSBlaster->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 13));
    LSBlaster->adjustSize();
    RBSBlaster = MakeRadioButton(client, "RBSBlaster", 580, 12);

    LRL = MakeLabel(client, "LRL", QStringLiteral("Lat"), 8, 180);
    LRL->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 19));
    LRL->adjustSize();
    BRL = MakeButton(client, "BRL", QStringLiteral("Rus/Lat"), 532, 180, 57, 25);

    CQ = MakeButton(client, "CQ", QStringLiteral("CQ"), 5, 210, 61, 20);
    CQ->hide(); // the word gap is only ever called, never clicked
}

void TFKelvo::buildMenu() {
    Mfile = menuBar()->addMenu(QStringLiteral("&File"));
    Mfile->setObjectName(QStringLiteral("Mfile"));
    MFOpen = Mfile->addAction(QStringLiteral("Open ..."));
    MFOpen->setObjectName(QStringLiteral("MFOpen"));
    Saveas1 = Mfile->addAction(QStringLiteral("Save as ..."));
    Saveas1->setObjectName(QStringLiteral("Saveas1"));
    MFExportSound = Mfile->addAction(QStringLiteral("Export sound ..."));
    MFExportSound->setObjectName(QStringLiteral("MFExportSound"));
    MFDecodeSound = Mfile->addAction(QStringLiteral("Decode sound ..."));
    MFDecodeSound->setObjectName(QStringLiteral("MFDecodeSound"));
    MFExit = Mfile->addSeparator();
    MFExit->setObjectName(QStringLiteral("MFExit"));
    Exit1 = Mfile->addAction(QStringLiteral("Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    MPractice = menuBar()->addMenu(QStringLiteral("&Practice"));
    MPractice->setObjectName(QStringLiteral("MPractice"));
    MPCopy = MPractice->addAction(QStringLiteral("Copy practice ..."));
    MPCopy->setObjectName(QStringLiteral("MPCopy"));
    MPSend = MPractice->addAction(QStringLiteral("Sending practice ..."));
    MPSend->setObjectName(QStringLiteral("MPSend"));
    MPCallsigns = MPractice->addAction(QStringLiteral("Callsign drill ..."));
    MPCallsigns->setObjectName(QStringLiteral("MPCallsigns"));
    MHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    MHelp->setObjectName(QStringLiteral("MHelp"));
    MHHelp = MHelp->addAction(QStringLiteral("Help"));
    MHHelp->setObjectName(QStringLiteral("MHHelp"));
    MHAbout = MHelp->addAction(QStringLiteral("About"));
    MHAbout->setObjectName(QStringLiteral("MHAbout"));
}

void TFKelvo::setTabOrder() {
    std::vector<QWidget*> order{SignButton(Key::BA)};
    auto addRange = [&](Key first, Key last) {
        for (auto k = static_cast<std::size_t>(first); k <= static_cast<std::size_t>(last); ++k)
            order.push_back(signButtons_[k]);
    };
    addRange(Key::BQ, Key::Bppp);
    addRange(Key::BS, Key::Blll);
    addRange(Key::BZ, Key::Bmmmm);
    addRange(Key::B1, Key::B_);
    order.insert(order.end(),
                 {B__, SBTempo, SBTone, BStart, BRL, SignButton(Key::Bllll), RBSBlaster,
                  RadioButton2, REdit, BTrainingNum, BTrainingLat, BTrainingRus});
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFKelvo::connectHandlers() {
    for (const CodeBookEntry& entry : CodeBook::Entries())
        connect(SignButton(entry.key), &QPushButton::clicked, this,
                [this, key = entry.key] { SignButtonClick(key); });
    auto onClick = [this](QPushButton* button, void (TFKelvo::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(B__, &TFKelvo::B__Click);
    onClick(BRL, &TFKelvo::BRLClick);
    onClick(CQ, &TFKelvo::CQClick);
    onClick(BStart, &TFKelvo::BStartClick);
    onClick(BTrainingNum, &TFKelvo::BTrainingNumClick);
    onClick(BTrainingLat, &TFKelvo::BTrainingLatClick);
    onClick(BTrainingRus, &TFKelvo::BTrainingRusClick);

    connect(SBTempo, &QScrollBar::valueChanged, this, [this] { act([this] { SBTempoChange(); }); });
    connect(SBTone, &QScrollBar::valueChanged, this, [this] { act([this] { SBToneChange(); }); });
    // A radio button's action runs when it becomes selected, not when clicked again.
    connect(RBSBlaster, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            act([this] { RBSBlasterClick(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            act([this] { RadioButton2Click(); });
    });

    auto onTrigger = [this](QAction* action, void (TFKelvo::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::RunHandler(this, [&] { (this->*handler)(); }); });
    };
    onTrigger(MFOpen, &TFKelvo::MFOpenClick);
    onTrigger(Saveas1, &TFKelvo::Saveas1Click);
    onTrigger(MFExportSound, &TFKelvo::MFExportSoundClick);
    onTrigger(MFDecodeSound, &TFKelvo::MFDecodeSoundClick);
    onTrigger(Exit1, &TFKelvo::Exit1Click);
    onTrigger(MPCopy, &TFKelvo::MPCopyClick);
    onTrigger(MPSend, &TFKelvo::MPSendClick);
    onTrigger(MPCallsigns, &TFKelvo::MPCallsignsClick);
    onTrigger(MHHelp, &TFKelvo::MHHelpClick);
    onTrigger(MHAbout, &TFKelvo::MHAboutClick);
}

void TFKelvo::act(std::function<void()> action) {
    queue_.add(std::move(action));
}

void TFKelvo::run(RunJob::Steps steps) {
    if (runs_++ == 0)
        setRunning(true);
    queue_.add(std::make_unique<RunJob>(std::move(steps), [this] {
        if (--runs_ == 0)
            setRunning(false);
    }));
}

void TFKelvo::setRunning(bool running) {
    // The text a run reads or writes stays as it is: keys typed meanwhile wait their turn,
    // and what would replace the text or read it half written waits for the end.
    REdit->setReadOnly(running);
    const QString why = running ? QStringLiteral("Waits until the run has ended (Escape stops it)")
                                : QString();
    for (QAction* action : {MFOpen, MFExportSound, MFDecodeSound}) {
        action->setEnabled(!running);
        action->setToolTip(running ? why : action->text());
    }
}

void TFKelvo::stopSound() {
    if (!queue_.busy())
        return;
    queue_.stop();
    accessibility().announce(QStringLiteral("stopped"));
}

void TFKelvo::setLabel(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->adjustSize(); // labels size themselves to their caption
    if (label == LRL && accessibility_)
        accessibility_->showLayout(currentLayout());
}

// Start-up and the sound controls -----------------------------------------------------

void TFKelvo::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    act([this] { FormShow(); });
    SignButton(Key::BA)->setFocus(); // the first control in tab order
}

void TFKelvo::FormShow() {
    keyer_.SetStartupValues();
    SBTempo->setValue(keyer_.state().DotTime); // raises SBTempoChange
    SBTone->setValue(keyer_.state().ToneFreq); // raises SBToneChange
    setLabel(LTempo, QString::fromStdString(TempoCaption(keyer_.state().DotTime)));
    setLabel(LTone, QString::number(SBTone->value()));
    keyer_.state().ShowSigns = 1;
    REdit->clear();
}

void TFKelvo::SBTempoChange() {
    const int p = SBTempo->value();
    setLabel(LTempo, QString::fromStdString(TempoCaption(p)));
    keyer_.state().DotTime = p;
}

void TFKelvo::openToneFile(int position) {
    const ToneFileBand band = ToneFileFor(position);
    timeline().player().setFileName(WaveFilePath(band.fileName));
    setLabel(LTone, QString::fromStdString(band.figure));
    timeline().player().Open(); // again on every move, so the recording starts from its top
}

void TFKelvo::SBToneChange() {
    const int p = SBTone->value();
    if (keyer_.state().SoundCardMode == 0) {
        setLabel(LTone, QString::number(p));
        keyer_.state().ToneFreq = p;
    } else {
        openToneFile(p);
    }
}

void TFKelvo::RBSBlasterClick() {
    keyer_.state().SoundCardMode = 1;
    openToneFile(SBTone->value());
}

void TFKelvo::RadioButton2Click() {
    // With no tone file open (the last open failed) there is nothing to stop; the
    // switch is completed all the same so the controls and the sound agree.
    if (timeline().player().isOpen())
        timeline().player().Stop();
    setLabel(LTone, QString::number(SBTone->value()));
    keyer_.state().ToneFreq = SBTone->value();
    keyer_.state().SoundCardMode = 0;
}

// Keys ---------------------------------------------------------------------------------

#define KELVO_DEFINE_CLICK(name)                                                                   \
    void TFKelvo::name##Click(QObject*) {                                                          \
        SignButtonClick(Key::name);                                                                \
    }
KELVO_SIGN_BUTTONS(KELVO_DEFINE_CLICK)
#undef KELVO_DEFINE_CLICK

void TFKelvo::SignButtonClick(Key key) {
    act([this, key] { actions_.Click(key); });
}

void TFKelvo::CQClick() {
    act([this] { keyer_.CQClick(); });
}

void TFKelvo::BRLClick() {
    act([this] {
        setLabel(LRL, LRL->text() == QLatin1String("Rus") ? QStringLiteral("Lat")
                                                          : QStringLiteral("Rus"));
    });
}

void TFKelvo::B__Click() {
    act([this] {
        setEditorGrey(false);
        keyer_.state().ShowSigns = 1;
    });
}

void TFKelvo::REditKeyUp(int virtualKey) {
    const auto action = TypedKey(virtualKey);
    if (!action)
        return;
    if (const Key* key = std::get_if<Key>(&*action))
        SignButtonClick(*key);
    else
        CQClick();
}

bool TFKelvo::holdKey(const QKeyEvent& press) {
    if (typingHeld_ || (runs_ == 0 && heldKeys_ == 0))
        return false; // typed at once
    // Tab still moves on, and Escape stops the run.
    if (press.key() == Qt::Key_Tab || press.key() == Qt::Key_Backtab ||
        press.key() == Qt::Key_Escape)
        return false;
    ++heldKeys_;
    queue_.add(std::make_unique<HeldKeyJob>(press, REdit, [this](QKeyEvent& key) {
        // Its turn has come: the run it waited for has ended, and a run queued after it
        // reads the text only later, so the editor takes the key though it stays read-only
        // for that run.
        typingHeld_ = true;
        const bool readOnly = REdit->isReadOnly();
        REdit->setReadOnly(false);
        QCoreApplication::sendEvent(REdit, &key);
        REdit->setReadOnly(readOnly);
        typingHeld_ = false;
        --heldKeys_;
    }));
    return true;
}

bool TFKelvo::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        queue_.device().prepare();
        break;
    default:
        break;
    }
    if (watched == REdit && event->type() == QEvent::KeyPress &&
        holdKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == REdit && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats its character but sounds once, when it is let go.
        if (!key->isAutoRepeat())
            REditKeyUp(ui::VirtualKeyOf(*key, RussianLetterVirtualKey));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFKelvo::Exit1Click() {
    close();
}

void TFKelvo::closeEvent(QCloseEvent* event) {
    // Everything ends at once: the sound, a run, an export, a decoding.
    queue_.stop();
    for (BackgroundJob* job : {export_, decode_})
        if (job)
            job->cancel();
    QMainWindow::closeEvent(event);
}

// Transmission and training ------------------------------------------------------------

void TFKelvo::BStartClick() {
    TransmitText();
}

void TFKelvo::TransmitText() {
    run({[this] { return transmission_.Begin(); }, [this] { return transmission_.Step(); },
         [this] { transmission_.End(); }});
}

void TFKelvo::runTraining(TrainingKind kind) {
    run({[this, kind] {
             training_.Begin(kind);
             return true;
         },
         [this, kind] { return training_.Step(kind); }, [this] { training_.End(); }});
}

void TFKelvo::BTrainingNumClick() {
    runTraining(TrainingKind::Num);
}
void TFKelvo::BTrainingLatClick() {
    runTraining(TrainingKind::Lat);
}
void TFKelvo::BTrainingRusClick() {
    runTraining(TrainingKind::Rus);
}
void TFKelvo::TrainingGroupNum() {
    training_.Group(TrainingKind::Num);
}
void TFKelvo::TrainingGroupLat() {
    training_.Group(TrainingKind::Lat);
}
void TFKelvo::TrainingGroupRus() {
    training_.Group(TrainingKind::Rus);
}

// The information windows and the practice window ------------------------------------

void TFKelvo::MPCopyClick() {
    // One window for the session, made when first asked for; closing only hides it.
    if (!FPractice)
        FPractice = new TFPractice(*this);
    FPractice->show();
    FPractice->raise();
    FPractice->activateWindow();
}

void TFKelvo::MPSendClick() {
    // As copy practice: one window for the session, closing only hides it.
    if (!FSending)
        FSending = new TFSending(*this);
    FSending->show();
    FSending->raise();
    FSending->activateWindow();
}

void TFKelvo::MPCallsignsClick() {
    // As copy practice: one window for the session, closing only hides it.
    if (!FCallsigns)
        FCallsigns = new TFCallsigns(*this);
    FCallsigns->show();
    FCallsigns->raise();
    FCallsigns->activateWindow();
}

void TFKelvo::MHHelpClick() {
    if (FHelp)
        FHelp->ShowModal();
}

void TFKelvo::MHAboutClick() {
    if (FAbout)
        FAbout->ShowModal();
}

} // namespace kelvo
