// UPractice: the "Copy practice" window. The learner types what the run sounds, the copy
// is checked group by group, and each checked run goes into the history shown as charts.
#include "gui/practice/UPractice.h"

#include "band/band_choice.h"
#include "code/sound_controls.h"
#include "gui/practice/band_conditions_box.h"
#include "gui/practice/chart_table.h"
#include "gui/practice/practice_accessibility.h"
#include "gui/practice/practice_chart.h"
#include "gui/practice/practice_form.h"
#include "gui/practice/practice_host.h"
#include "gui/practice/result_html.h"
#include "gui/practice/snr_spin_box.h"
#include "practice/band_renderer.h"
#include "practice/farnsworth.h"
#include "practice/practice_draw.h"
#include "practice/practice_progress.h"
#include "practice/practice_speech.h"
#include "practice/snr_ladder.h"

#include "ui/error_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <random>

namespace kelvo {

namespace {

// The lowest effective speed fillSpacing offers. At a character speed of 5 WPM or less the list
// holds just its "None" item.
constexpr int kSlowestWpm = 5;
// An upper limit for TMissed, not a fixed row count: a run with fewer missed characters gives a
// shorter table.
constexpr int kMissedRows = 5;

// "1 extra character", "2 extra characters".
QString Counted(int n, const char* what) {
    // The plural is made by adding "s", so what must be a word, or end in one, that forms it that
    // way. Zero takes the plural too: "0 blanks".
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(what)).arg(n == 1 ? "" : "s");
}

// The score in words: what was right, and every kind of mistake the accuracy counts
// beyond the characters sent.
QString ScoreText(const PracticeResult& result, double seconds) {
    // With 47 of 50 right, 2 extra characters and 1 blank error this grows to "47 of 50 characters
    // right, 2 extra characters, 1 blank missed or added". Kinds of mistake that did not occur are
    // left out.
    QString counts =
        QStringLiteral("%1 of %2 characters right").arg(result.correctCount).arg(result.sentCount);
    if (result.extraCount > 0)
        counts += QStringLiteral(", ") + Counted(result.extraCount, "extra character");
    if (result.blankErrors > 0)
        counts += QStringLiteral(", ") + Counted(result.blankErrors, "blank") +
                  QStringLiteral(" missed or added");
    // accuracy() is a fraction, so it is multiplied by 100 and rounded to a whole percent. The
    // ladder in BCheckClick works with one decimal instead: 89.6 reads as 90% here but stays 89.6
    // there.
    return QStringLiteral("Accuracy %1% (%2). Copied %3 characters per minute.")
        .arg(std::lround(result.accuracy() * 100))
        .arg(counts)
        .arg(std::lround(CopiedPerMinute(result.correctCount, seconds)));
}

// What a run sounds, as the window's texts call it: "groups" or "words".
QString Units(const PracticeSelection& selection) {
    // Plural and in lower case, because callers put it into the middle of a sentence. A further
    // source would be called "groups" until it gets a case here.
    return selection.source == PracticeSource::Qso ? QStringLiteral("words")
                                                   : QStringLiteral("groups");
}

// The button belongs to parent, which deletes it. The object name repeats the member's name, as
// for the other controls, so a control can be found by it.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// Builds the pages first, connects the signals next and fills in the values last. The host's
// window is the parent and so owns this one, while Qt::Window still makes it a window of its own.
TFPractice::TFPractice(PracticeHost& main)
    : QWidget(&main.hostWindow(), Qt::Window), main_(main), player_(main.soundQueue()),
      autoCheck_(new QTimer(this)), watch_(new QTimer(this)) {
    setObjectName(QStringLiteral("FPractice"));
    setWindowTitle(QStringLiteral("Copy practice"));
    const PracticePages pages = MakePracticePages(this);
    Pages = pages.tabs;
    // Has to come before buildPracticePage, which sets a tooltip on CBBand and puts it into a
    // settings row without creating it.
    buildBandPage(); // its "Band" sits on the practice page
    buildPracticePage(pages.practice);
    buildProgressPage(pages.progress);
    Pages->addTab(BandBox, QStringLiteral("Band conditions"));

    // Single shot, so one pause in typing leads to one check. Starting it while it runs begins the
    // wait anew, which is how copyChanged counts from the last key.
    autoCheck_->setObjectName(QStringLiteral("AutoCheck"));
    autoCheck_->setSingleShot(true);
    autoCheck_->setInterval(kAutoCheckMs);
    connect(autoCheck_, &QTimer::timeout, this,
            [this] { ui::RunHandler(this, [this] { BCheckClick(); }); });
    // Repeats until watchRun finds the last character sounded or runEnded stops it. BStartClick
    // starts it for each run.
    watch_->setInterval(kWatchMs);
    connect(watch_, &QTimer::timeout, this, &TFPractice::watchRun);
    connect(&player_, &PracticePlayer::ended, this, &TFPractice::runEnded);
    // The member pointer is captured by value, since the connected lambda lives on after this
    // constructor has returned and its parameters are gone.
    auto onClick = [this](QPushButton* button, void (TFPractice::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { ui::RunHandler(this, [&] { (this->*handler)(); }); });
    };
    onClick(BStart, &TFPractice::BStartClick);
    onClick(BStop, &TFPractice::BStopClick);
    onClick(BCheck, &TFPractice::BCheckClick);
    // Connected after the pages are built. Setting CBSet's first item in buildPracticePage would
    // otherwise call SettingsChange before the labels and charts it writes to exist.
    connect(CBSet, &QComboBox::currentIndexChanged, this, [this] { SettingsChange(); });
    connect(SELesson, &QSpinBox::valueChanged, this, [this] { SettingsChange(); });
    connect(CBLadder, &QCheckBox::toggled, this, [this] { LadderChange(); });
    // Without ladder runs yet, the ladder starts at the S/N shown.
    connect(BandBox->SESnr, &QSpinBox::valueChanged, this, [this] {
        if (CBLadder->isChecked())
            refreshProgress();
    });

    // The signals have not fired for the starting values, so the same steps are run by hand: the
    // tempo and spacing list, then the texts and charts for the selection, then the enabled
    // states.
    readMainWindow();
    SettingsChange();
    setRunning(false);
    LState->setText(QStringLiteral("Press \"Start\" and type the groups as you hear them."));
    resize(600, 600); // room for the third chart
    // Comes last because it is handed the whole window and the controls of all three pages exist
    // by now.
    ApplyPracticeAccessibility(*this);
}

TFPractice::~TFPractice() = default;

// Lays the page out from top to bottom: settings grid, buttons with the state text, the copy, the
// result beside the most missed characters, and the history line. The widgets are children of
// page, which deletes them.
void TFPractice::buildPracticePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* settings = new QGridLayout;
    layout->addLayout(settings);

    CBSet = new QComboBox(page);
    CBSet->setObjectName(QStringLiteral("CBSet"));
    // The item order is part of the logic: selection() casts the index straight to PracticeSet.
    // These three must stay in the order of the enum's values, and the QSO item added after them
    // must sit at kQsoItem.
    for (PracticeSet set : {PracticeSet::Num, PracticeSet::Lat, PracticeSet::Rus})
        CBSet->addItem(QString::fromLatin1(SetName(set).data(), SetName(set).size()));
    CBSet->addItem(QStringLiteral("QSO texts")); // kQsoItem
    // Item 1 is PracticeSet::Lat, the second set added by the loop.
    CBSet->setCurrentIndex(1);
    SELesson = new QSpinBox(page);
    SELesson->setObjectName(QStringLiteral("SELesson"));
    // A spin box shows this text in place of its minimum. SettingsChange sets that minimum to 0,
    // so lesson 0 reads as "all characters".
    SELesson->setSpecialValueText(QStringLiteral("all characters"));
    LLesson = MakeLabel(page, "LLesson");
    SEGroups = new QSpinBox(page);
    SEGroups->setObjectName(QStringLiteral("SEGroups"));
    // The minimum of 1 means BStartClick never asks DrawRun for an empty run.
    SEGroups->setRange(1, kMostGroups);
    SEGroups->setValue(Training::kGroups);
    SEGroups->setSuffix(QStringLiteral(" of %1 characters").arg(Training::kGroupLength));
    LCharacterSpeed = MakeLabel(page, "LCharacterSpeed");
    // Left empty here; fillSpacing adds the items, because how many there are depends on the main
    // window's tempo.
    CBSpacing = new QComboBox(page);
    CBSpacing->setObjectName(QStringLiteral("CBSpacing"));
    CBWeak = new QCheckBox(QStringLiteral("Focus on weak characters"), page);
    CBWeak->setObjectName(QStringLiteral("CBWeak"));
    CBWeak->setToolTip(QStringLiteral("Draw the characters you got wrong lately more often"));
    CBBand->setToolTip(QStringLiteral("Hear the groups on the air: noise, fading, static and "
                                      "other stations, as set on the \"Band conditions\" page"));
    CBLadder = new QCheckBox(QStringLiteral("S/N la&dder"), page);
    CBLadder->setObjectName(QStringLiteral("CBLadder"));
    CBLadder->setToolTip(QStringLiteral("Find the weakest signal you copy: each run 2 dB weaker "
                                        "after one copied at 90% or better, else 2 dB stronger"));

    SettingsRows rows(page, settings);
    rows.add(QStringLiteral("&Characters"), CBSet);
    rows.add(QStringLiteral("&Lesson"), SELesson, LLesson);
    rows.add(QStringLiteral("&Groups"), SEGroups);
    rows.add(QStringLiteral("Character speed"), LCharacterSpeed);
    rows.add(QStringLiteral("&Spacing"), CBSpacing);
    rows.add(QStringLiteral("&Band"), CBBand, CBLadder);
    // rows.count() is the first free grid row. The box has its own caption, so it skips the label
    // column and spans the two columns after it.
    settings->addWidget(CBWeak, rows.count(), 1, 1, 2);
    // Spare width goes to the third column, so the controls in the second keep their natural size
    // when the window is widened.
    settings->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    BStart = MakeButton(page, "BStart", QStringLiteral("Start"));
    BStop = MakeButton(page, "BStop", QStringLiteral("Stop"));
    BStop->setToolTip(QStringLiteral("Stop the run (Escape)"));
    BCheck = MakeButton(page, "BCheck", QStringLiteral("Check"));
    BCheck->setToolTip(QStringLiteral("Check the copy (Return)"));
    buttons->addWidget(BStart);
    buttons->addWidget(BStop);
    buttons->addWidget(BCheck);
    LState = MakeLabel(page, "LState");
    // The stretch of 1 gives the state text the rest of the row and keeps the three buttons
    // together on the left.
    buttons->addWidget(LState, 1);
    layout->addLayout(buttons);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ECopy = new QPlainTextEdit(page);
    ECopy->setObjectName(QStringLiteral("ECopy"));
    ECopy->setFont(fixed);
    ECopy->setPlaceholderText(QStringLiteral("Type the groups here, a blank between groups"));
    // Tab would otherwise be typed into the copy, and the keyboard could not leave the field.
    ECopy->setTabChangesFocus(true);
    // Four lines of text plus 12 pixels around them: a line spacing of 16 gives a height of 76.
    // Being fixed, it leaves the extra height of a taller window to the results below.
    ECopy->setFixedHeight(ECopy->fontMetrics().lineSpacing() * 4 + 12);
    // The editor handles Return itself by inserting a line break, so the key has to be caught in
    // eventFilter before it gets there.
    ECopy->installEventFilter(this);
    connect(ECopy, &QPlainTextEdit::textChanged, this, &TFPractice::copyChanged);
    layout->addWidget(ECopy);

    auto* results = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    RResult = new QTextBrowser(page);
    RResult->setObjectName(QStringLiteral("RResult"));
    QFont large = fixed;
    large.setPointSizeF(fixed.pointSizeF() * 1.4);
    RResult->setFont(large);
    left->addWidget(RResult, 1);
    // Explains the marks in RResult. They come from ResultHtml, so a change to the marks there
    // needs a change to this text.
    auto* legend =
        new QLabel(QStringLiteral("A right &nbsp;·&nbsp; <s>B</s>/<b>A</b> wrong: B copied, A sent "
                                  "&nbsp;·&nbsp; [<b>A</b>] missed &nbsp;·&nbsp; +B extra"),
                   page);
    legend->setObjectName(QStringLiteral("LLegend"));
    legend->setWordWrap(true);
    left->addWidget(legend);
    LScore = MakeLabel(page, "LScore");
    left->addWidget(LScore);
    results->addLayout(left, 3);
    TMissed = new QTableWidget(0, 3, page);
    TMissed->setObjectName(QStringLiteral("TMissed"));
    TMissed->setHorizontalHeaderLabels(
        {QStringLiteral("Missed most"), QStringLiteral("Sent"), QStringLiteral("Wrong")});
    TMissed->verticalHeader()->hide();
    TMissed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last two columns share the width evenly; the first is then set apart to fit its longer
    // heading.
    TMissed->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TMissed->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    results->addWidget(TMissed, 2);
    layout->addLayout(results, 1);
    LHistory = MakeLabel(page, "LHistory");
    layout->addWidget(LHistory);
}

// Each chart is created before the table beside it, since ChartTable takes its chart. The three
// pairs share the height equally, and each label stands under the chart it speaks of, with the
// note on the history file last.
void TFPractice::buildProgressPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    ChartRuns = new AccuracyChart(page);
    ChartCharacters = new CharacterChart(page);
    LSuggestion = MakeLabel(page, "LSuggestion");
    LProgressNote = MakeLabel(page, "LProgressNote");
    ChartSnr = new SnrChart(page);
    LThreshold = MakeLabel(page, "LThreshold");
    layout->addLayout(ChartBesideTable(ChartRuns, new ChartTable(ChartRuns, page)), 1);
    layout->addLayout(ChartBesideTable(ChartCharacters, new ChartTable(ChartCharacters, page)), 1);
    layout->addWidget(LSuggestion);
    layout->addLayout(ChartBesideTable(ChartSnr, new ChartTable(ChartSnr, page)), 1);
    layout->addWidget(LThreshold);
    layout->addWidget(LProgressNote);
}

// Reads the controls as they stand now. Code that deals with a run already started must use
// runSelection_, because the controls are free again between the end of a run and its check.
PracticeSelection TFPractice::selection() const {
    // Tested before the cast below, as this item has no PracticeSet value.
    if (CBSet->currentIndex() == kQsoItem)
        return kQsoSelection;
    return {static_cast<PracticeSet>(CBSet->currentIndex()), SELesson->value()};
}

// Takes over the main window's tempo. Callers do this while nothing plays, because it changes
// characterWpm_ and rebuilds the spacing list.
void TFPractice::readMainWindow() {
    const KeyerState& keyer = main_.keyer().state();
    characterWpm_ = CharacterWpm(keyer);
    LCharacterSpeed->setText(QStringLiteral("%1 WPM: the main window's tempo %2 (dot %3 ms)")
                                 .arg(characterWpm_, 0, 'f', 1)
                                 .arg(TempoFigure(keyer.DotTime))
                                 .arg(keyer.DotTime));
    fillSpacing();
}

// Rebuilds the list for the current character speed and keeps the choice. The choice is remembered
// by its WPM value and not by its row, because the rows move when the tempo changes.
void TFPractice::fillSpacing() {
    // Must be read before clear(). On the first call the list is empty and the invalid data
    // converts to 0, which is the value of "None".
    const int chosen = CBSpacing->currentData().toInt();
    CBSpacing->clear();
    CBSpacing->addItem(QStringLiteral("None: gaps as in the main window"), 0);
    // Starts at the highest whole speed below the character speed: 20.5 WPM gives 20, and exactly
    // 20 gives 19. An effective speed equal to the character speed would be the same as "None".
    for (int wpm = static_cast<int>(std::ceil(characterWpm_)) - 1; wpm >= kSlowestWpm; --wpm)
        CBSpacing->addItem(QStringLiteral("%1 WPM effective").arg(wpm), wpm);
    const int index = CBSpacing->findData(chosen);
    // A choice that is no longer slower than the characters falls back to "None": 18 WPM effective
    // is gone once the tempo drops to 15.
    CBSpacing->setCurrentIndex(index >= 0 ? index : 0);
}

// Brings the texts, the enabled states and the progress page into line with the chosen characters.
// It ends in refreshProgress, so each change of set or lesson reads the history file again.
void TFPractice::SettingsChange() {
    const PracticeSelection chosen = selection();
    // QSO texts keep the lesson of the set last chosen, for when the learner goes back.
    if (chosen.source == PracticeSource::Groups)
        SELesson->setRange(0, LastLesson(chosen.set));
    LLesson->setText(FromU32(SelectionCharacters(chosen)));
    const bool words = chosen.source == PracticeSource::Qso;
    SEGroups->setSuffix(words ? QStringLiteral(" words")
                              : QStringLiteral(" of %1 characters").arg(Training::kGroupLength));
    const QString units = Units(chosen);
    // One arg() call replaces both places marked %1, so the unit is passed once.
    ECopy->setPlaceholderText(QStringLiteral("Type the %1 here, a blank between %1").arg(units));
    ECopy->setAccessibleDescription(
        QStringLiteral("Type the %1 as you hear them, a blank between %1; Return checks the copy")
            .arg(units));
    enableSettings();
    refreshProgress();
}

// Serves both SettingsChange, where the source may have changed, and setRunning, where running_
// has.
void TFPractice::enableSettings() {
    // Lessons and weak characters are about drawing groups; a QSO's words are as they come.
    const bool groups = selection().source == PracticeSource::Groups;
    // The list's type is spelled out because the controls are of different classes and share just
    // the base QWidget.
    for (QWidget* w : std::initializer_list<QWidget*>{CBSet, SEGroups, CBSpacing})
        w->setEnabled(!running_);
    for (QWidget* w : std::initializer_list<QWidget*>{SELesson, CBWeak})
        w->setEnabled(!running_ && groups);
}

// running_ is set first because enableSettings reads it. checkable_ is not derived here: a caller
// has to set it beforehand, or "Check" shows the state of the step before.
void TFPractice::setRunning(bool running) {
    running_ = running;
    enableSettings();
    enableBandControls();
    BStart->setEnabled(!running);
    BStop->setEnabled(running);
    BCheck->setEnabled(checkable_);
}

// Ends what is left of the last run, fixes all settings of the new one in members, clears the old
// result and starts the player. The sound itself is made later, group by group, in the function
// given to the player.
void TFPractice::BStartClick() {
    // The old run's pending check is cancelled first; it could otherwise fire on the new run. With
    // autoChecks_ off, the ECopy->clear() below does not start the timer again either.
    autoCheck_->stop();
    autoChecks_ = false;
    // Must come before renderer_, band_ and groups_ are replaced, since the function that feeds
    // the player uses them.
    player_.stop();
    readMainWindow();
    // A copy, not a reference as in readMainWindow, so the renderer and the band are set up from
    // one and the same state.
    const KeyerState keyer = main_.keyer().state();
    runSelection_ = selection();
    // Stays empty without the weak character focus or when the history cannot be used; the
    // characters are then drawn evenly.
    std::vector<double> weights;
    LHistory->clear();
    // Kept for the run because BCheckClick asks for it later, when the box may have been changed.
    runLadder_ = CBLadder->isChecked();
    // The box stays ticked while QSO texts are chosen, for when the learner goes back.
    const bool weak = CBWeak->isChecked() && runSelection_.source == PracticeSource::Groups;
    std::vector<PracticeRecord> history;
    // The file is read just when one of the two options needs it. A failure does not stop the run:
    // both options fall back to a start without history, and LHistory says so.
    if (weak || runLadder_) {
        try {
            history = LoadHistory(PracticeHistoryPath()).records;
            if (weak)
                weights = CharacterWeights(history, runSelection_.set,
                                           SelectionCharacters(runSelection_));
        } catch (const std::exception& e) {
            // One message covers both fallbacks, such as "Characters are drawn evenly and the S/N
            // ladder starts at ...", followed by the reason. At least one part is present, since
            // this block is entered for one option or the other.
            QStringList parts;
            if (weak)
                parts << QStringLiteral("characters are drawn evenly");
            if (runLadder_)
                parts << QStringLiteral("the S/N ladder starts at %1")
                             .arg(QString::fromStdString(
                                 band::SnrInBandwidth(BandBox->SESnr->value())));
            QString text = parts.join(QStringLiteral(" and ")) + QStringLiteral(": ") +
                           QString::fromStdString(e.what());
            text[0] = text[0].toUpper();
            LHistory->setText(text);
        }
    }
    // With the ladder on, its S/N is passed in beside the page's settings; nullopt passes none.
    // The result stays in runBand_, which the score, the record and the next ladder step use.
    runBand_ = band::RunConditions(
        bandDetails(),
        runLadder_ ? std::optional(LadderSnr(history, runSelection_, BandBox->SESnr->value()))
                   : std::nullopt);
    // A seed set beforehand serves one run and is then dropped. The same number goes to the draw
    // and to the band, so it repeats both for the same settings.
    const std::uint32_t seed = nextSeed_ ? *nextSeed_ : std::random_device{}();
    nextSeed_.reset();
    groups_ = DrawRun(runSelection_, seed, SEGroups->value(), weights);
    const int spacing = CBSpacing->currentData().toInt();
    // 0 is the value of "None", where the effective speed equals the character speed: at 20.5 WPM
    // "None" gives 20.5 and "12 WPM effective" gives 12.
    effectiveWpm_ = spacing > 0 ? spacing : characterWpm_;
    renderer_ = std::make_unique<PracticeRenderer>(
        keyer, main_.timeline().player(), runSelection_,
        FarnsworthFor(keyer, spacing, main_.timeline().sink().sampleRate()));
    // Off sounds exactly as a clean run, never through the band.
    band_.reset();
    if (runBand_.on)
        band_ =
            std::make_unique<BandRenderer>(runBand_, keyer.ToneFreq, renderer_->sampleRate(), seed);
    // signEnds_ holds the sample at which each character ends, counted from the start of the run.
    // It is cleared together with the two counters, or the old run's ends would count as heard.
    signEnds_.clear();
    rendered_ = 0;
    renderedSamples_ = heardSamples_ = 0;
    // runEnded takes a result_ that is set as the sign of a run already checked, so the last one
    // must be gone before the player starts. checkable_ is cleared before setRunning reads it.
    result_.reset();
    checkable_ = false;
    RResult->clear();
    LScore->clear();
    TMissed->setRowCount(0);
    ECopy->clear();
    setRunning(true);
    if (runBand_.on)
        LState->setText(QStringLiteral("Sounding %1 %2 at S/N %3: type what you hear.")
                            .arg(groups_.size())
                            .arg(Units(runSelection_))
                            .arg(QString::fromStdString(band::SnrInBandwidth(runBand_.snrDb))));
    else
        LState->setText(QStringLiteral("Sounding %1 %2: type what you hear.")
                            .arg(groups_.size())
                            .arg(Units(runSelection_)));
    ECopy->setFocus();
    try {
        // The player's source of sound: each call renders one group, and nullopt says that the run
        // is complete. rendered_ is the index of the next group.
        player_.start([this]() -> std::optional<std::vector<audio::Sample>> {
            if (rendered_ == groups_.size())
                return std::nullopt;
            // The index moves on in the same step, so the next call gets the next group.
            RenderedGroup group = renderer_->RenderGroup(groups_[rendered_++]);
            if (band_)
                group = band_->Render(group, renderer_->dotSamples());
            // The ends count from the start of their group, so the samples of the groups before
            // are added. After a first group of 48000 samples, a character ending at 9600 in the
            // second is stored as 57600. The total must therefore grow after this loop.
            for (std::size_t end : group.signEnds)
                signEnds_.push_back(renderedSamples_ + static_cast<std::int64_t>(end));
            renderedSamples_ += static_cast<std::int64_t>(group.samples.size());
            // The move is written out because returning a member of a local object would copy the
            // samples.
            return std::move(group.samples);
        });
    } catch (...) {
        // Undoes the setRunning(true) above, so the settings and "Start" can be used again. The
        // exception goes on to the caller for reporting.
        setRunning(false);
        LState->setText(QStringLiteral("The run could not start."));
        throw;
    }
    // Guards against watching a run that is already over by the time start() returns.
    if (player_.playing())
        watch_->start();
}

// Just stops the sound. The texts, the buttons and the part heard are dealt with in runEnded,
// which the player's ended signal calls.
void TFPractice::BStopClick() {
    player_.stop();
}

// Opens the check before the player has ended, so the learner need not wait out the silence.
// running_ stays true until the run really ends, so the settings remain locked.
void TFPractice::watchRun() {
    if (!player_.playing() || !lastCharacterSounded())
        return;
    // Only the closing silence is left: the copy may be checked now.
    watch_->stop();
    checkable_ = true;
    BCheck->setEnabled(true);
    LState->setText(QStringLiteral("Done. Press Return or \"Check\" when your copy is complete."));
}

// True once all groups are rendered and the end of the last character lies within the samples
// played.
bool TFPractice::lastCharacterSounded() const {
    std::size_t characters = 0;
    for (const std::u32string& group : groups_)
        characters += group.size();
    // Ten groups of 5 characters need 50 ends; fewer means that groups are still to be rendered,
    // and the last end known is not the run's. This relies on the renderer giving one end per
    // character. The empty test keeps back() from being called on nothing.
    return !signEnds_.empty() && signEnds_.size() == characters &&
           signEnds_.back() <= player_.playedSamples();
}

// Goes by the groups found and not by the raw text. saveRecord splits the copy in the same way, so
// both agree on whether there is something to save.
bool TFPractice::copyIsEmpty() const {
    return SplitGroups(ECopy->toPlainText().toStdU32String()).empty();
}

// Runs on each change of the copy, including the clear() in BStartClick. autoChecks_ is on just
// from the full end of a run to its check, the next start or the closing of the window.
void TFPractice::copyChanged() {
    if (!autoChecks_)
        return;
    // Checked a while after the last key, never while nothing is typed: a learner who
    // copies on paper first types the copy later.
    if (copyIsEmpty())
        autoCheck_->stop();
    else
        autoCheck_->start();
}

// Settles a run however it ended: notes how much was heard, decides whether there is anything to
// check and tells the learner what to do next.
void TFPractice::runEnded(PracticePlayer::End how) {
    watch_->stop();
    if (result_) { // checked during the closing silence, which ended the run
        setRunning(false);
        return;
    }
    // Fixes the point up to which characters count as sent. heardGroups compares with it, so it
    // has to be set first.
    heardSamples_ = player_.playedSamples();
    const std::vector<std::u32string> heard = heardGroups();
    // Set before setRunning, which copies it to the "Check" button.
    checkable_ = !heard.empty();
    setRunning(false);
    if (!checkable_) {
        LState->setText(QStringLiteral("Stopped before the first character."));
        return;
    }
    switch (how) {
    case PracticePlayer::End::Finished:
        // Just a run heard to its end is checked by itself; a stopped or interrupted one waits for
        // Return or "Check".
        autoChecks_ = true;
        // No timer is started for an empty copy. The first key typed starts it through
        // copyChanged.
        if (copyIsEmpty()) {
            LState->setText(QStringLiteral("Done. Type the %1 you heard, then press Return "
                                           "or \"Check\".")
                                .arg(Units(runSelection_)));
        } else {
            // Whole seconds by integer division: an interval that is not a multiple of 1000 would
            // be shown too short.
            LState->setText(QStringLiteral("Done. Press Return or \"Check\"; the copy is "
                                           "checked by itself %1 seconds after your last key.")
                                .arg(kAutoCheckMs / 1000));
            // Needed for a copy already complete when the sound ends, as no further key may come
            // to start the timer.
            autoCheck_->start();
        }
        break;
    case PracticePlayer::End::Stopped:
        LState->setText(QStringLiteral("Stopped. Press Return or \"Check\" to check the %1 "
                                       "heard so far.")
                            .arg(Units(runSelection_)));
        break;
    case PracticePlayer::End::Interrupted:
        LState->setText(QStringLiteral("Stopped: the main window sounded. Press Return or "
                                       "\"Check\" to check the %1 heard so far.")
                            .arg(Units(runSelection_)));
        break;
    }
    // A click on "Stop" has taken the focus away; typing and Return should reach the copy again.
    ECopy->setFocus();
}

// Cuts groups_ down to what was heard. With "ABCDE" and "FGHIJ" and 7 characters heard it gives
// "ABCDE" and "FG", so a stopped run is not marked down for what never sounded.
std::vector<std::u32string> TFPractice::heardGroups() const {
    // A character counts as sent once its last element has sounded.
    const auto heard = static_cast<std::size_t>(
        std::count_if(signEnds_.begin(), signEnds_.end(),
                      [this](std::int64_t end) { return end <= heardSamples_; }));
    std::vector<std::u32string> groups;
    std::size_t left = heard;
    for (const std::u32string& group : groups_) {
        // Leaving here keeps empty groups out of the list, so an empty list means that no
        // character was heard, which is what runEnded tests.
        if (left == 0)
            break;
        // substr takes at most what the group has: with 7 left the first group gives 5 and leaves
        // 2, and the second gives 2 and ends the loop.
        groups.push_back(group.substr(0, left));
        left -= groups.back().size();
    }
    return groups;
}

// Reached from the button, from Return in the copy and from the timer. It does nothing while
// characters are still to sound, before a run, or when the run has been checked already.
void TFPractice::BCheckClick() {
    if (player_.playing()) {
        if (!lastCharacterSounded())
            return;
        // Every character has sounded; the rest of the closing silence is dropped.
        checkable_ = true;
        // heardGroups and the copying speed below are worked out from this figure, so it is set
        // here as well as in runEnded.
        heardSamples_ = player_.playedSamples();
        watch_->stop();
        player_.stop();
    }
    if (!checkable_)
        return;
    // All three are cleared before the check begins, so a second Return or a late timer cannot
    // check the same run again and save it twice.
    autoCheck_->stop();
    autoChecks_ = false;
    checkable_ = false;
    const std::vector<std::u32string> heard = heardGroups();
    result_ = CheckCopy(heard, ECopy->toPlainText().toStdU32String());
    setRunning(false);
    // The time is that of the sound heard, not of the typing: 480000 samples at 48000 a second are
    // 10 seconds. The cast keeps the division from dropping the fraction.
    showResult(*result_, static_cast<double>(heardSamples_) / main_.timeline().sink().sampleRate());
    // Stays false for an empty copy and when writing fails; the ladder then repeats its S/N.
    bool saved = false;
    if (copyIsEmpty())
        LHistory->setText(
            QStringLiteral("Nothing was typed, so this run is not saved to the history."));
    else
        saved = saveRecord(heard, *result_);
    if (runLadder_) {
        // As the history keeps the accuracy, with one decimal; a run not saved leaves the
        // ladder where it was.
        const double percent = std::round(result_->accuracy() * 100 * 10) / 10;
        const int next = saved ? NextLadderSnr(runBand_.snrDb, percent) : runBand_.snrDb;
        // Added to the text already there, so the message about saving stays readable.
        LHistory->setText(LHistory->text() +
                          QStringLiteral(" Next run of the S/N ladder: %1.")
                              .arg(QString::fromStdString(band::SnrInBandwidth(next))));
    }
    // Comes after the record is written, so the charts take in this run.
    refreshProgress();
    LState->setText(QStringLiteral("Checked. Press \"Start\" for the next run."));
    // Comes after the score, history and state texts are set, since it is given the whole window
    // to speak from.
    SpeakPracticeResult(*this);
}

void TFPractice::showResult(const PracticeResult& result, double seconds) {
    RResult->setHtml(ResultHtml(result));
    const QString score = ScoreText(result, seconds);
    if (runBand_.on) {
        LScore->setText(score + QLatin1Char(' ') +
                        QString::fromStdString(SnrScoreText(runBand_.snrDb)));
        // Speech says the figure in words; the screen shows it as radio amateurs write it.
        LScore->setAccessibleName(score + QLatin1Char(' ') +
                                  QString::fromStdString(SnrScoreSpoken(runBand_.snrDb)));
    } else {
        LScore->setText(score);
        // Clears the spoken text of an earlier run over the band. With an empty name a screen
        // reader falls back to the label's own text.
        LScore->setAccessibleName(QString());
    }
    const auto missed = result.mostMissed(kMissedRows);
    // The rows must exist before setItem is called, which does not add any. Setting the count also
    // drops rows left over from a longer list.
    TMissed->setRowCount(static_cast<int>(missed.size()));
    for (int row = 0; row < static_cast<int>(missed.size()); ++row) {
        const CharacterScore& score = missed[static_cast<std::size_t>(row)];
        // The braces make a view of length 1 on the single character, as FromU32 takes text. The
        // table owns the items it is given.
        TMissed->setItem(row, 0, new QTableWidgetItem(FromU32({&score.character, 1})));
        TMissed->setItem(row, 1, new QTableWidgetItem(QString::number(score.sent)));
        TMissed->setItem(row, 2, new QTableWidgetItem(QString::number(score.errors)));
    }
}

// Writes the run down from the values kept for it, not from the controls, apart from the copy
// itself. Returns whether the record was appended.
bool TFPractice::saveRecord(const std::vector<std::u32string>& heard,
                            const PracticeResult& result) {
    PracticeRecord record;
    record.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    record.selection = runSelection_;
    record.characterWpm = characterWpm_;
    record.effectiveWpm = effectiveWpm_;
    // Joins the groups with one blank between them and none in front: "ABCDE FG". A group heard in
    // part is counted in groups below like a full one.
    for (const std::u32string& group : heard)
        record.sent += (record.sent.empty() ? U"" : U" ") + group;
    record.groups = static_cast<int>(heard.size());
    // Split and joined again, so line breaks and repeated blanks from typing do not get into the
    // record.
    for (const std::u32string& group : SplitGroups(ECopy->toPlainText().toStdU32String()))
        record.copied += (record.copied.empty() ? U"" : U" ") + group;
    // Stored in percent, while accuracy() gives a fraction.
    record.accuracy = result.accuracy() * 100;
    record.band = band::Normalized(runBand_);
    record.ladder = runLadder_;
    bool saved = false;
    LHistory->setText(SaveToHistory([&] {
        AppendRecord(PracticeHistoryPath(), record);
        // Reached only if AppendRecord did not throw, so saved cannot be true for a record that
        // was not written.
        saved = true;
    }));
    return saved;
}

// Reads the history file anew and shows it for the selection now in the controls, which need not
// be that of the last run.
void TFPractice::refreshProgress() {
    const PracticeSelection chosen = selection();
    PracticeHistory history;
    // Cleared first, so a warning from an earlier reading does not outlast its cause.
    LProgressNote->clear();
    try {
        history = LoadHistory(PracticeHistoryPath());
        if (history.skipped == 1)
            LProgressNote->setText(
                QStringLiteral("1 line of the history could not be read; it is left as it is."));
        else if (history.skipped > 1)
            LProgressNote->setText(
                QStringLiteral("%1 lines of the history could not be read; they are left as "
                               "they are.")
                    .arg(history.skipped));
    } catch (const std::exception& e) {
        // history is still empty here, so the charts below are drawn without runs instead of
        // keeping those of another selection.
        LProgressNote->setText(QStringLiteral("The history cannot be read. ") +
                               ui::WithFullStop(QString::fromStdString(e.what())));
    }
    ChartRuns->setRuns(AccuracyOverRuns(history.records, chosen));
    ChartCharacters->setCharacters(AccuracyPerCharacter(history.records, chosen));
    ChartSnr->setRuns(SnrOverLadderRuns(history.records, chosen));
    if (const auto threshold = LadderThreshold(history.records, chosen))
        LThreshold->setText(QString::fromStdString(ThresholdText(*threshold)));
    else
        LThreshold->clear();
    showLadder(history.records);
    const QString name = QString::fromStdString(SelectionName(chosen));
    // The order of the cases matters: a lesson that has been passed comes first, then QSO texts,
    // then a lesson still being learnt. What remains is lesson 0, the whole set, where the hint is
    // to choose a lesson.
    if (const auto next = SuggestedLesson(history.records, chosen))
        LSuggestion->setText(QStringLiteral("The last three runs of %1 reached %2%: go on with "
                                            "lesson %3 (%4).")
                                 .arg(name)
                                 .arg(kLessonPassed)
                                 .arg(*next)
                                 .arg(FromU32(SelectionCharacters({chosen.set, *next}))));
    else if (chosen.source == PracticeSource::Qso)
        LSuggestion->setText(QStringLiteral("QSO texts have no lessons: they use every letter, "
                                            "every digit and the slash. Copy them when the "
                                            "groups of the whole Latin set come easily."));
    else if (chosen.lesson > 0)
        LSuggestion->setText(QStringLiteral("Go on to the next lesson when the last three runs "
                                            "of %1 reach %2%.")
                                 .arg(name)
                                 .arg(kLessonPassed));
    else
        LSuggestion->setText(QStringLiteral("Choose a lesson to learn the characters a few at "
                                            "a time."));
}

void TFPractice::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reading the tempo would change characterWpm_ and refill the spacing list while a run sounds.
    if (!player_.playing())
        readMainWindow();
    refreshProgress();
}

void TFPractice::changeEvent(QEvent* event) {
    // The main window's tempo may have moved while this one was in the background.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !player_.playing())
        readMainWindow();
    QWidget::changeEvent(event);
}

void TFPractice::closeEvent(QCloseEvent* event) {
    // Hidden, not destroyed: the settings and the place stay for the session.
    player_.stop();
    // A finished run's pending check must not go off in a hidden window. checkable_ is left alone,
    // so the copy can still be checked by hand when the window is shown again.
    autoCheck_->stop();
    autoChecks_ = false;
    QWidget::closeEvent(event);
}

void TFPractice::keyPressEvent(QKeyEvent* event) {
    // Catches Escape while the focus is on a control that does not use the key itself; in the copy
    // field eventFilter sees it first.
    if (event->key() == Qt::Key_Escape && player_.playing()) {
        BStopClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFPractice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ECopy && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && player_.playing()) {
            BStopClick();
            return true;
        }
        // Taken as soon as the last character has sounded, before the watch has seen it.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (checkable_ || (player_.playing() && lastCharacterSounded()))) {
            ui::RunHandler(this, [this] { BCheckClick(); });
            // Reports the key as handled, so the editor does not add a line break to a copy just
            // checked.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kelvo
