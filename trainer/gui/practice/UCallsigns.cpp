// UCallsigns: the "Callsign drill" window. It wires the controls to drill::DrillAttempt,
// which scores the calls and sets the speed, and sounds each call through the main
// window's queue.
#include "gui/practice/UCallsigns.h"

#include "band/band_choice.h"
#include "drill/attempt_summary.h"
#include "drill/call_list.h"
#include "drill/drill_history.h"
#include "drill/drill_score.h"
#include "gui/practice/band_conditions_box.h"
#include "gui/practice/chart_table.h"
#include "gui/practice/practice_form.h"
#include "gui/practice/practice_host.h"
#include "gui/practice/result_html.h"
#include "gui/practice/score_chart.h"

#include "ui/accessibility.h"
#include "ui/announcer.h"
#include "ui/error_report.h"
#include "ui/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <random>

namespace kelvo {

namespace {

// The pitch box's range in hertz. The main window's tone is clamped into it when the page is
// built: 350 becomes 400 and 1200 becomes 1000.
constexpr int kLowestPitch = 400, kHighestPitch = 1000;
// The rows asked of the top list. The captions say "Top 10" in fixed text, so they must change
// along with this number.
constexpr int kTopRows = 10;

// The columns of TCalls, in the order of the headings given in buildDrillPage(). Moving one means
// moving its heading too.
enum CallColumn { kSent, kTyped, kPoints, kNextSpeed, kRecognition, kCallColumns };

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QSpinBox* MakeSpinBox(QWidget* parent, const char* name, int least, int most, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(least, most);
    box->setValue(value);
    return box;
}

// The number of headings sets the number of columns. The table starts without rows; they are added
// as calls are answered or the history is read.
QTableWidget* MakeTable(QWidget* parent, const char* name, const QStringList& headings) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false); // Tab leaves the table, the arrows move in it
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

QString Wpm(double wpm) {
    return QString::fromStdString(drill::WpmText(wpm));
}

QString Ms(double ms) {
    return QStringLiteral("%1 ms").arg(std::lround(ms));
}

QString Call(const std::string& call) {
    return QString::fromStdString(call);
}

// "1 wrong", as the result is spoken.
QString Wrong(int n) {
    return QStringLiteral("%1 wrong").arg(n);
}

} // namespace

// BandBox is made before the drill page because its band choice, CBBand, is placed among that
// page's settings. Signals are connected after both pages are built, since the connections need
// the controls to exist.
TFCallsigns::TFCallsigns(PracticeHost& main)
    : QWidget(&main.hostWindow(), Qt::Window), main_(main), player_(main.soundQueue()),
      pause_(new QTimer(this)), watch_(new QTimer(this)) {
    setObjectName(QStringLiteral("FCallsigns"));
    setWindowTitle(QStringLiteral("Callsign drill"));
    // The clock must run before the first call: soundEnded() and firstKey() both hand its reading
    // to recognition_, and the two can be compared only if they come from the same clock.
    clock_.start();
    const PracticePages pages = MakePracticePages(this);
    Pages = pages.tabs;
    Pages->setTabText(0, QStringLiteral("Drill"));
    BandBox = new BandConditionsBox(
        QStringLiteral("The band the calls are heard on, as a receiver puts it out. These "
                       "apply when \"Band\" on the drill page is not Off."),
        Pages);
    CBBand = BandBox->CBBand;
    CBBand->setToolTip(QStringLiteral("Hear the calls on the air: noise, fading, static and "
                                      "other stations, as set on the \"Band conditions\" page"));
    buildDrillPage(pages.practice);
    buildProgressPage(pages.progress);
    Pages->addTab(BandBox, QStringLiteral("Band conditions"));

    pause_->setObjectName(QStringLiteral("Pause"));
    // One pause leads to one call; ECallReturn() starts it again after each answer but the last.
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this,
            [this] { ui::RunHandler(this, [this] { playCurrent(); }); });
    watch_->setInterval(kWatchMs);
    // The end of a call is found by asking repeatedly how much has been played. Once it is found
    // the timer has nothing more to do, and sound() starts it again for the next sound.
    connect(watch_, &QTimer::timeout, this, [this] {
        if (soundEnded())
            watch_->stop();
    });
    connect(&player_, &PracticePlayer::ended, this, &TFCallsigns::playerEnded);
    auto onClick = [this](QPushButton* button, void (TFCallsigns::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { ui::RunHandler(this, [&] { (this->*handler)(); }); });
    };
    onClick(BStart, &TFCallsigns::BStartClick);
    onClick(BRepeat, &TFCallsigns::BRepeatClick);
    onClick(BEnd, &TFCallsigns::BEndClick);
    connect(ECall, &QLineEdit::returnPressed, this,
            [this] { ui::RunHandler(this, [this] { ECallReturn(); }); });
    // textEdited is sent for the user's changes only. With textChanged, the clear() after an
    // answer would count as the first key of the next call.
    connect(ECall, &QLineEdit::textEdited, this, [this] { firstKey(); });
    connect(SESpeed, &QSpinBox::valueChanged, this, [this] { SpeedChange(); });
    // activated is sent when the user picks an item, even the one already shown, so another file
    // can be chosen while a list is in use. It is not sent by setCurrentIndex(), so loadCallFile()
    // can set the item without opening the dialog again.
    connect(CBCalls, &QComboBox::activated, this, [this](int index) {
        if (index == kFileItem)
            CallsChosen();
    });

    nameControls();
    // The speed box got its value before the signal was connected, so the label beside it has to
    // be filled once by hand.
    SpeedChange();
    setRunning(false);
    LState->setText(QStringLiteral("Press \"Start\", then type each call you hear and press "
                                   "Return."));
    resize(660, 680);
}

TFCallsigns::~TFCallsigns() = default;

void TFCallsigns::buildDrillPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* settings = new QGridLayout;
    layout->addLayout(settings);

    SESpeed = MakeSpinBox(page, "SESpeed", static_cast<int>(drill::kSlowestWpm),
                          static_cast<int>(drill::kFastestWpm), 20);
    SESpeed->setSuffix(QStringLiteral(" WPM"));
    LCpm = MakeLabel(page, "LCpm");
    // The special text stands in place of the lowest value, so a step of 0 reads "fixed".
    SEStep = MakeSpinBox(page, "SEStep", 0, 10, 2);
    SEStep->setSuffix(QStringLiteral(" WPM"));
    SEStep->setSpecialValueText(QStringLiteral("fixed"));
    SEStep->setToolTip(QStringLiteral("Up this much after a right call, down after a wrong "
                                      "one; a fixed speed does not count for the top list"));
    SECalls = MakeSpinBox(page, "SECalls", 1, 200, 50);
    const int tone = main_.keyer().state().ToneFreq;
    SEPitch = MakeSpinBox(page, "SEPitch", kLowestPitch, kHighestPitch,
                          std::clamp(tone, kLowestPitch, kHighestPitch));
    SEPitch->setSuffix(QStringLiteral(" Hz"));
    CBVaryPitch = new QCheckBox(QStringLiteral("Vary the pitch from call to call"), page);
    CBVaryPitch->setObjectName(QStringLiteral("CBVaryPitch"));
    // settings() and the activated handler tell the items apart by position alone, so their order
    // must agree with kGeneratedItem and kFileItem.
    CBCalls = new QComboBox(page);
    CBCalls->setObjectName(QStringLiteral("CBCalls"));
    CBCalls->addItem(QStringLiteral("Generated calls"));      // kGeneratedItem
    CBCalls->addItem(QStringLiteral("A call list file ...")); // kFileItem
    CBCalls->setToolTip(QStringLiteral("Calls drawn as heard on the air, or from a file with "
                                       "one call per line"));
    LCallFile = MakeLabel(page, "LCallFile");
    CBPortable =
        new QCheckBox(QStringLiteral("P&ortable calls now and then: /P, /M, /QRP, EA8/..."), page);
    CBPortable->setObjectName(QStringLiteral("CBPortable"));

    // What a setting does, beside it, so every control keeps its own width.
    auto note = [page](const char* name, const QString& text) {
        QLabel* label = MakeLabel(page, name);
        label->setText(text);
        return label;
    };
    SettingsRows rows(page, settings);
    rows.add(QStringLiteral("Starting &speed"), SESpeed, LCpm);
    rows.add(QStringLiteral("Speed s&tep"), SEStep,
             note("LStepNote", QStringLiteral("up after a right call, down after a wrong one")));
    rows.add(QStringLiteral("&Number of calls"), SECalls,
             note("LCallsNote", QStringLiteral("in an attempt")));
    rows.add(QStringLiteral("&Pitch"), SEPitch, CBVaryPitch);
    rows.add(QStringLiteral("Calls &from"), CBCalls, LCallFile);
    // This box has no caption in front of it, so it goes straight into the grid at the current
    // row, across the second and third columns. The skip() after it accounts for that row before
    // the band's row is added.
    settings->addWidget(CBPortable, rows.count(), 1, 1, 2);
    rows.skip();
    rows.add(QStringLiteral("&Band"), CBBand,
             note("LBandNote", QStringLiteral("the details on the \"Band conditions\" page")));
    // Spare width goes to the column of notes, so the controls before it are not stretched.
    settings->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    BStart = MakeButton(page, "BStart", QStringLiteral("Start"));
    BRepeat = MakeButton(page, "BRepeat", QStringLiteral("Repeat"));
    BRepeat->setToolTip(QStringLiteral("Hear the call again (F6); the attempt then does not "
                                       "count for the top list"));
    BEnd = MakeButton(page, "BEnd", QStringLiteral("End"));
    BEnd->setToolTip(QStringLiteral("End the attempt here (Escape)"));
    buttons->addWidget(BStart);
    buttons->addWidget(BRepeat);
    buttons->addWidget(BEnd);
    LState = MakeLabel(page, "LState");
    buttons->addWidget(LState, 1);
    layout->addLayout(buttons);

    ECall = new QLineEdit(page);
    ECall->setObjectName(QStringLiteral("ECall"));
    QFont large = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The typing line is set larger than the system's fixed font: 10 points become 16.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    ECall->setFont(large);
    ECall->setPlaceholderText(QStringLiteral("Type the call, then Return"));
    layout->addWidget(ECall);

    TCalls = MakeTable(page, "TCalls",
                       {QStringLiteral("Sent"), QStringLiteral("Typed"), QStringLiteral("Points"),
                        QStringLiteral("Next speed"), QStringLiteral("Recognition")});
    // With 3 here and 2 for the top list, a taller window gives the calls three parts of the spare
    // height and the top list two.
    layout->addWidget(TCalls, 3);
    auto* legend = new QLabel(QStringLiteral("<s>B</s>/<b>A</b> wrong: B typed, A sent "
                                             "&nbsp;·&nbsp; [<b>A</b>] missed &nbsp;·&nbsp; "
                                             "+B extra &nbsp;·&nbsp; recognition: from the "
                                             "end of the call to your first key"),
                              page);
    legend->setObjectName(QStringLiteral("LLegend"));
    legend->setWordWrap(true);
    layout->addWidget(legend);
    LSummary = MakeLabel(page, "LSummary");
    layout->addWidget(LSummary);
    LHistory = MakeLabel(page, "LHistory");
    layout->addWidget(LHistory);

    auto* topCaption = new QLabel(QStringLiteral("T&op 10"), page);
    topCaption->setObjectName(QStringLiteral("LTop"));
    TTop = MakeTable(page, "TTop",
                     {QStringLiteral("Rank"), QStringLiteral("Score"), QStringLiteral("Best speed"),
                      QStringLiteral("Calls right"), QStringLiteral("Date")});
    // The rank needs little room; the other columns keep the even stretch set in MakeTable().
    TTop->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    topCaption->setBuddy(TTop);
    layout->addWidget(topCaption);
    layout->addWidget(TTop, 2);
}

void TFCallsigns::buildProgressPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    ChartScores = new ScoreChart(page);
    // The table is made from the chart and stands beside it. refreshHistory() hands the scores to
    // the chart alone.
    layout->addLayout(ChartBesideTable(ChartScores, new ChartTable(ChartScores, page)), 1);
    LProgressNote = MakeLabel(page, "LProgressNote");
    layout->addWidget(LProgressNote);
}

// Must run after both pages and the band box are built, because it uses their controls through the
// pointers set there.
void TFCallsigns::nameControls() {
    ui::SetAccessibleRole(this, QAccessible::Window);
    NameControl(Pages, QStringLiteral("Drill, progress and band conditions"));
    NameControl(SESpeed, QStringLiteral("Starting speed"));
    NameControl(SEStep, QStringLiteral("Speed step"),
                QStringLiteral("Up after a right call, down after a wrong one; fixed does not "
                               "count for the top list"));
    NameControl(SECalls, QStringLiteral("Number of calls"));
    NameControl(SEPitch, QStringLiteral("Pitch"));
    NameControl(CBVaryPitch, QStringLiteral("Vary the pitch from call to call"));
    NameControl(CBPortable, QStringLiteral("Portable calls"),
                QStringLiteral("Generated calls now and then with /P, /M, /QRP or a prefix"));
    NameControl(CBCalls, QStringLiteral("Calls from"),
                QStringLiteral("Generated calls, or a call list file"));
    NameControl(BStart, QStringLiteral("Start"));
    NameControl(BRepeat, QStringLiteral("Repeat"),
                QStringLiteral("Hear the call again, F6; the attempt then does not count for "
                               "the top list"));
    NameControl(BEnd, QStringLiteral("End"), QStringLiteral("End the attempt here, Escape"));
    NameControl(ECall, QStringLiteral("Your call"),
                QStringLiteral("Type the call you heard and press Return; F6 hears it again, "
                               "Escape ends the attempt"));
    NameControl(TCalls, QStringLiteral("Calls"),
                QStringLiteral("Each call as sent, as typed, its points, the next speed and "
                               "the recognition time"));
    NameControl(TTop, QStringLiteral("Top 10"));
    // Settings, the attempt's buttons, then the call and what it shows.
    ChainTabOrder({SESpeed, SEStep, SECalls, SEPitch, CBVaryPitch, CBCalls, CBPortable, CBBand,
                   BStart, BRepeat, BEnd, ECall, TCalls, TTop});
}

void TFCallsigns::SpeedChange() {
    LCpm->setText(QStringLiteral("%1 characters per minute")
                      .arg(std::lround(drill::CharactersPerMinute(SESpeed->value()))));
}

// Takes the controls' values at one moment. BStartClick() calls it once and gives the copy to the
// attempt, which then answers for its own settings until it ends.
drill::DrillSettings TFCallsigns::settings() const {
    drill::DrillSettings s;
    s.startWpm = SESpeed->value();
    s.stepWpm = SEStep->value();
    s.calls = SECalls->value();
    s.pitchHz = SEPitch->value();
    s.variedPitch = CBVaryPitch->isChecked();
    // The file counts only when it gave some calls. With the file item showing but no calls held,
    // the attempt falls back to generated ones.
    s.fromFile = CBCalls->currentIndex() == kFileItem && !fileCalls_.empty();
    // Portable endings belong to generated calls, so a tick left in the box means nothing while a
    // list is used.
    s.portable = !s.fromFile && CBPortable->isChecked();
    s.band = band::RunConditions(BandBox->details(), std::nullopt);
    return s;
}

// open() returns at once, and the choice arrives later through the signals. The dialog must
// therefore live on the heap; it deletes itself on closing.
void TFCallsigns::CallsChosen() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Choose a call list"), QString(),
                                   QStringLiteral("Call lists (*.txt *.scp);;All files (*)"));
    dialog->setObjectName(QStringLiteral("CallFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { ui::RunHandler(this, [&] { loadCallFile(path); }); });
    // If a list was read earlier, backing out keeps both that list and the file item.
    connect(dialog, &QDialog::rejected, this, [this] {
        // Without a file read, the calls stay generated.
        if (fileCalls_.empty())
            CBCalls->setCurrentIndex(kGeneratedItem);
    });
    dialog->open();
}

// Replaces the list in use, and the calls, the file's name and the chosen item change together. A
// file that fails also drops the list read before it, so the label never names a file whose calls
// are not the ones held.
void TFCallsigns::loadCallFile(const QString& path) {
    try {
        drill::CallList list = drill::LoadCallList(path.toStdString());
        fileCalls_ = std::move(list.calls);
        fileName_ = QFileInfo(path).fileName();
        // One call and two bad lines in calls.txt give "calls.txt: 1 call read, 2 lines skipped."
        QString text = QStringLiteral("%1: %2 call%3 read")
                           .arg(fileName_)
                           .arg(fileCalls_.size())
                           .arg(fileCalls_.size() == 1 ? "" : "s");
        if (list.skipped > 0)
            text += QStringLiteral(", %1 line%2 skipped")
                        .arg(list.skipped)
                        .arg(list.skipped == 1 ? "" : "s");
        LCallFile->setText(text + QLatin1Char('.'));
        CBCalls->setCurrentIndex(kFileItem);
    } catch (const std::exception& e) {
        fileCalls_.clear();
        fileName_.clear();
        // The state is put right before the message is shown, so the window behind the message
        // already says that the calls are generated.
        CBCalls->setCurrentIndex(kGeneratedItem);
        LCallFile->setText(QStringLiteral("The file could not be used: the calls are "
                                          "generated."));
        ui::ShowMessageBox(this, ui::MessageIcon::Error, windowTitle(),
                           ui::WithFullStop(QString::fromStdString(e.what())));
    }
}

// Only switches the controls; the attempt itself is begun and ended elsewhere. The settings are
// locked because the attempt works from a copy, and a change made meanwhile would show values that
// are not in use. ECall stays open at all times, so its handlers check running() themselves.
void TFCallsigns::setRunning(bool running) {
    for (QWidget* w : std::initializer_list<QWidget*>{SESpeed, SEStep, SECalls, SEPitch,
                                                      CBVaryPitch, CBCalls, CBPortable, BStart})
        w->setEnabled(!running);
    BandBox->setSettable(!running);
    BRepeat->setEnabled(running);
    BEnd->setEnabled(running);
}

// True between an answer and the next call. In that time sound_ still holds the call already
// answered, so keys, Return and Repeat must not be taken as meant for it.
bool TFCallsigns::pausing() const {
    return pause_->isActive();
}

// Sets up a new attempt in place of the last one, whose results stay on show until now. The
// settings are read once, so the calls drawn and the attempt's scoring rest on the same values.
void TFCallsigns::BStartClick() {
    if (running())
        return;
    const drill::DrillSettings chosen = settings();
    // A seed set beforehand is used for one attempt and then cleared; otherwise a random one is
    // drawn. The same seed goes into the draw of the calls, the attempt and the band of each call.
    seed_ = nextSeed_ ? *nextSeed_ : std::random_device{}();
    nextSeed_.reset();
    attempt_ = std::make_unique<drill::DrillAttempt>(chosen, drill::DrawCalls(chosen, fileCalls_, seed_),
                                                     seed_);
    TCalls->setRowCount(0);
    LSummary->clear();
    LHistory->clear();
    ECall->clear();
    // running() must already hold here, as playCurrent() does nothing without it.
    setRunning(true);
    ECall->setFocus();
    playCurrent();
}

// Renders the attempt's current call at its current speed and pitch, then plays it. It is reached
// from Start and from the end of the pause; after an answer the attempt has already moved on to
// the next call.
void TFCallsigns::playCurrent() {
    if (!running())
        return;
    // Each call its own band, so no two sound alike.
    sound_ = drill::RenderCall(attempt_->currentCall(), attempt_->currentWpm(),
                               attempt_->currentPitch(), main_.timeline().sink().sampleRate(),
                               attempt_->settings().band, seed_ + attempt_->index());
    // The index counts from 0 and the text from 1, so the first call of 50 reads "Call 1 of 50".
    LState->setText(QStringLiteral("Call %1 of %2 at %3: type it and press Return.")
                        .arg(attempt_->index() + 1)
                        .arg(attempt_->size())
                        .arg(Wpm(attempt_->currentWpm())));
    sound();
}

// Plays sound_ from its beginning. Repeat comes here without rendering, so the call is heard again
// with the very same noise and fading.
void TFCallsigns::sound() {
    // The sound before, as it stops, must not count as this one's end.
    player_.stop();
    // Comes after the stop, because stopping can reach playerEnded(), which still asks about the
    // old sound. From here on recognition_ measures the new one.
    recognition_.SoundStarted();
    bool handed = false;
    // The player asks for samples until it gets none: the first request gets the whole call, the
    // second ends the sound. The lambda is mutable so that it can remember this. The samples are
    // copied, which leaves sound_ whole for a repeat.
    player_.start([this, handed]() mutable -> std::optional<std::vector<audio::Sample>> {
        if (std::exchange(handed, true))
            return std::nullopt;
        return sound_.samples;
    });
    watch_->start();
}

// Tells recognition_ how far the sound has got and returns whether the call has ended. The mark is
// soundEnd, not the length of the samples. It is called from the timer, on a key, on Return and
// when the player ends, so calling it again must do no harm.
bool TFCallsigns::soundEnded() {
    return recognition_.Played(player_.playedSamples(), static_cast<std::int64_t>(sound_.soundEnd),
                               main_.timeline().sink().sampleRate(), clock_.elapsed());
}

// Runs on every edit, not just the first, and leaves it to recognition_ to sort them out. During
// the pause the answer to "has it ended" is forced to false: sound_ is still the last call, whose
// end would otherwise be credited to a key typed ahead.
void TFCallsigns::firstKey() {
    if (running())
        recognition_.FirstKey(clock_.elapsed(), !pausing() && soundEnded());
}

void TFCallsigns::playerEnded(PracticePlayer::End how) {
    if (!running() || pausing())
        return;
    // Asked once more before the timer stops, in case the call ended between two of its looks.
    soundEnded();
    watch_->stop();
    // An interrupted call is not lost: the attempt stays on it, and it can be answered or
    // repeated. Other endings leave the status line alone.
    if (how == PracticePlayer::End::Interrupted)
        LState->setText(QStringLiteral("The main window sounded over the call: press F6 or "
                                       "\"Repeat\" to hear it again."));
}

// Takes the answer, scores it, shows it, then either finishes or starts the pause. An answer is
// accepted while the call still sounds. Spaces around it are dropped, and a line of spaces alone
// counts as nothing typed, so a stray Return costs no call.
void TFCallsigns::ECallReturn() {
    const QString typed = ECall->text().trimmed();
    // Nothing typed, or the next call not yet begun.
    if (!running() || typed.isEmpty() || pausing())
        return;
    if (player_.playing()) {
        // The played position is read before the stop, while it still belongs to this sound.
        soundEnded();
        player_.stop();
    }
    watch_->stop();
    // Answer() scores the call and changes the speed, so the result already carries the next one.
    // The recognition time is taken out here, ahead of the next call.
    const drill::CallResult& result = attempt_->Answer(typed.toStdString(), recognition_.Take());
    ECall->clear();
    showCallResult(result);
    // After the last answer there is no call to wait for, so the pause is left out.
    if (attempt_->finished())
        finish();
    else
        pause_->start();
}

void TFCallsigns::BRepeatClick() {
    if (!running() || pausing())
        return;
    // The attempt is told before the sound starts, since a repeat takes it off the top list. What
    // has been typed so far stays in the line.
    attempt_->Repeat();
    LState->setText(QStringLiteral("Call %1 of %2 again: this attempt no longer counts for the "
                                   "top list.")
                        .arg(attempt_->index() + 1)
                        .arg(attempt_->size()));
    sound();
    ECall->setFocus();
}

// Ends the attempt early, from the button, Escape or closing the window. Both timers and the
// player are stopped first, so no further call starts and no late end of sound arrives once the
// attempt is over. Calls already answered are kept by finish().
void TFCallsigns::BEndClick() {
    if (!running())
        return;
    pause_->stop();
    watch_->stop();
    player_.stop();
    attempt_->End();
    finish();
}

// Adds a row for the answered call, then puts the same result in the status line and has it
// spoken. The row is appended at the end, so the table keeps the order in which the calls were
// sent.
void TFCallsigns::showCallResult(const drill::CallResult& r) {
    const int row = TCalls->rowCount();
    TCalls->insertRow(row);
    const QString typed = QString::fromStdString(r.typed);
    TCalls->setItem(row, kSent, new QTableWidgetItem(Call(r.sent)));
    // The marks show on a label over the cell; the cell itself reads as words.
    auto* typedItem = new QTableWidgetItem(typed);
    // A screen reader gets the typed call with its verdict, such as "K1ABC, 2 wrong", because the
    // marks are told apart by looks alone.
    typedItem->setData(Qt::AccessibleTextRole,
                       r.score.right() ? typed + QStringLiteral(", right")
                                       : typed + QStringLiteral(", ") + Wrong(r.score.wrong));
    TCalls->setItem(row, kTyped, typedItem);
    QString marks;
    for (const MarkedCharacter& m : r.score.marks)
        marks += MarkHtml(m);
    auto* marked = new QLabel(marks, TCalls);
    marked->setObjectName(QStringLiteral("LMarks"));
    marked->setTextFormat(Qt::RichText);
    // The label fills its own background; otherwise the cell's plain text would show through
    // behind the marks.
    marked->setAutoFillBackground(true);
    marked->setContentsMargins(4, 0, 4, 0);
    TCalls->setCellWidget(row, kTyped, marked);
    TCalls->setItem(row, kPoints, new QTableWidgetItem(QString::number(r.score.points)));
    TCalls->setItem(row, kNextSpeed, new QTableWidgetItem(Wpm(r.nextWpm)));
    // The recognition time may be missing, and then a dash stands in its place so that it is not
    // read as 0 ms.
    TCalls->setItem(
        row, kRecognition,
        new QTableWidgetItem(r.recognitionMs ? Ms(*r.recognitionMs) : QStringLiteral("-")));
    TCalls->scrollToBottom();

    const QString next =
        QStringLiteral("%1 points, next %2").arg(r.score.points).arg(Wpm(r.nextWpm));
    // The four texts are filled in by a single arg() call, which puts them in together. In a chain
    // of calls, a "%2" typed by the user would be taken for a place to fill.
    const QString said = r.score.right()
                             ? QStringLiteral("%1 right, %2").arg(Call(r.sent), next)
                             : QStringLiteral("%1: typed %2, %3, %4")
                                   .arg(Call(r.sent), typed, Wrong(r.score.wrong), next);
    LState->setText(said + QLatin1Char('.'));
    ui::Announcer::of(this).announce(said);
}

// Closes an attempt that was answered to its end or broken off. The record is saved before
// refreshHistory() reads the file, so the new score is already in the chart and the top list. The
// announcement waits until both labels have their final text.
void TFCallsigns::finish() {
    const drill::DrillAttempt& a = *attempt_;
    LSummary->setText(QString::fromStdString(drill::AttemptSummary(a)));

    // An attempt without a single answer has nothing to score and leaves no line in the history.
    if (a.results().empty())
        LHistory->setText(QStringLiteral("Ended before the first call was answered, so it is "
                                         "not saved to the history."));
    else
        saveAttempt();
    setRunning(false);
    ECall->clear(); // what was typed of a call not answered
    LState->setText(a.partial() ? QStringLiteral("Ended. Press \"Start\" for a new attempt.")
                                : QStringLiteral("Done. Press \"Start\" for a new attempt."));
    refreshHistory();
    ui::Announcer::of(this).announce(LSummary->text() + QLatin1Char(' ') + LHistory->text());
    // Works only after setRunning(false), as a disabled button cannot take the focus. Return or
    // the space bar is then at hand for another attempt.
    BStart->setFocus();
}

// Builds the record from the attempt, not from the controls. LHistory gets the text that
// SaveToHistory() returns for the append.
void TFCallsigns::saveAttempt() {
    const drill::DrillAttempt& a = *attempt_;
    drill::DrillRecord record;
    // The time is kept in UTC as ISO text. refreshHistory() relies on this form when it cuts the
    // date out of it.
    record.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    record.score = a.score();
    record.callsRight = a.callsRight();
    // Counts the calls answered, not the number chosen: an attempt of 50 ended after 12 answers is
    // recorded with 12.
    record.callsSent = static_cast<int>(a.results().size());
    record.startWpm = a.settings().startWpm;
    record.bestWpm = a.bestWpm();
    record.settings = drill::DescribeSettings(a.settings());
    record.topList = a.countsForTopList();
    record.partial = a.partial();
    LHistory->setText(
        SaveToHistory([&] { drill::AppendRecord(drill::DrillHistoryPath(), record); }));
}

// Reads the whole history again and fills the chart and the top list from it. If reading fails,
// `history` is still empty, so both are cleared and the note says why, instead of old figures
// staying on show.
void TFCallsigns::refreshHistory() {
    drill::DrillHistory history;
    LProgressNote->clear();
    try {
        history = drill::LoadHistory(drill::DrillHistoryPath());
        if (history.skipped == 1)
            LProgressNote->setText(
                QStringLiteral("1 line of the history could not be read; it is left as it is."));
        else if (history.skipped > 1)
            LProgressNote->setText(QStringLiteral("%1 lines of the history could not be read; "
                                                  "they are left as they are.")
                                       .arg(history.skipped));
    } catch (const std::exception& e) {
        LProgressNote->setText(QStringLiteral("The history cannot be read. ") +
                               ui::WithFullStop(QString::fromStdString(e.what())));
    }
    std::vector<double> scores;
    // All attempts go into the chart in the order of the records; the top list below makes its own
    // selection.
    for (const drill::DrillRecord& r : history.records)
        scores.push_back(r.score);
    ChartScores->setScores(std::move(scores));

    const std::vector<drill::DrillRecord> top = drill::TopList(history.records, kTopRows);
    // Fewer than ten records give fewer rows. Rows left from before are reused, and setItem()
    // deletes the item it replaces.
    TTop->setRowCount(static_cast<int>(top.size()));
    for (int row = 0; row < TTop->rowCount(); ++row) {
        const drill::DrillRecord& r = top[static_cast<std::size_t>(row)];
        // The first ten characters of the ISO time are the date, yyyy-mm-dd, by UTC.
        const QString cells[] = {QString::number(row + 1), QString::number(r.score), Wpm(r.bestWpm),
                                 QStringLiteral("%1 of %2").arg(r.callsRight).arg(r.callsSent),
                                 QString::fromStdString(r.time).left(10)};
        for (int column = 0; column < 5; ++column)
            TTop->setItem(row, column, new QTableWidgetItem(cells[column]));
        // The settings have no column of their own and show when the pointer rests on the rank.
        TTop->item(row, 0)->setToolTip(QString::fromStdString(r.settings));
    }
}

void TFCallsigns::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read at each showing, so changes made to the history while the window was hidden are seen.
    refreshHistory();
}

void TFCallsigns::closeEvent(QCloseEvent* event) {
    // Hidden, not destroyed: the settings and the place stay for the session. An attempt
    // going on ends as if Escape were pressed, so what was answered is kept.
    if (running())
        BEndClick();
    QWidget::closeEvent(event);
}

// Receives the keys that the focused control did not use, so Escape and F6 work from the typing
// line too. Outside an attempt both go on to the base class. Repeat's own check still makes F6 do
// nothing during the pause.
void TFCallsigns::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && running()) {
        ui::RunHandler(this, [this] { BEndClick(); });
        return;
    }
    if (event->key() == Qt::Key_F6 && running()) {
        ui::RunHandler(this, [this] { BRepeatClick(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kelvo
