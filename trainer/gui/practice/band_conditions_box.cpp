// The band conditions a practice window sounds its signs through: the "Band" choice and
// the details on a page of their own.
#include "gui/practice/band_conditions_box.h"

#include "band/band_choice.h"
#include "gui/practice/practice_form.h"
#include "gui/practice/snr_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <vector>

namespace kelvo {

namespace {

// Builds the page of band detail controls plus the band choice, and keeps the two in step both
// ways. Picking a choice runs BandChange, which writes that choice's details into the controls;
// editing a detail runs BandDetailChange, which reads the controls back and selects the choice
// they amount to. Both directions fire Qt change signals, so they share the showing_ flag to stop
// one handler from setting off the other. The widgets themselves hold the conditions: details()
// assembles them afresh on each call. Each handler that isn't held off by the flag ends in
// enableControls, as does setSettable.
QSpinBox* MakeSpinBox(QWidget* parent, const char* name, int least, int most) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(least, most);
    return box;
}

// The order of items matters to callers: details() casts the current index straight to an enum,
// and showDetails casts the enum back to an index.
QComboBox* MakeComboBox(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

} // namespace

BandConditionsBox::BandConditionsBox(const QString& intro, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BandConditions"));
    QWidget* page = this;
    // The choice is a child of this page but isn't added to its layout here, and the tab chain
    // below leaves it out too.
    CBBand = new QComboBox(page);
    CBBand->setObjectName(QStringLiteral("CBBand"));
    // The position of a name is its meaning: the index is compared with band::kChoiceOff and
    // handed to band::DetailsFor. A string_view need not end in a null character, so the length is
    // passed along.
    for (std::string_view name : band::BandChoiceNames())
        CBBand->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));

    auto* layout = new QVBoxLayout(page);
    auto* introLabel = MakeLabel(page, "LBandIntro");
    introLabel->setText(intro);
    layout->addWidget(introLabel);

    SESnr = new SnrSpinBox(page);
    SESnr->setObjectName(QStringLiteral("SESnr"));
    SESnr->setToolTip(QStringLiteral("Signal to noise: the signal's power while the key is down "
                                     "over the noise's in 2500 Hz"));
    // The items must stay in the order of band::Fading; inserting one in the middle would shift
    // the meaning of those after it.
    CBQsb = MakeComboBox(page, "CBQsb",
                         {QStringLiteral("Off"), QStringLiteral("Slow"), QStringLiteral("Fast"),
                          QStringLiteral("Flutter")});
    CBQsb->setToolTip(QStringLiteral("Fading: slow and fast fades a few seconds apart, flutter "
                                     "as on a polar path"));
    SEQsbDepth = MakeSpinBox(page, "SEQsbDepth", 0, 100);
    SEQsbDepth->setSuffix(QStringLiteral(" %"));
    SEQsbDepth->setToolTip(QStringLiteral("How much of the signal fades: 100 % fades it to "
                                          "nothing now and then"));
    SEQrm = MakeSpinBox(page, "SEQrm", 0, band::kMostQrm);
    // Qt shows this text instead of number and suffix at the minimum, so 0 reads "none" while 2
    // reads "2 other stations".
    SEQrm->setSpecialValueText(QStringLiteral("none"));
    SEQrm->setSuffix(QStringLiteral(" other stations"));
    CBQrn = MakeComboBox(page, "CBQrn",
                         {QStringLiteral("Off"), QStringLiteral("Light"), QStringLiteral("Heavy")});
    CBQrn->setToolTip(QStringLiteral("Static: clicks and crashes"));
    SEFilter = MakeSpinBox(page, "SEFilter", band::kMinFilterHz, band::kMaxFilterHz);
    // The step applies to the arrows and the wheel; a typed value between steps is still accepted
    // within the range.
    SEFilter->setSingleStep(50);
    SEFilter->setSuffix(QStringLiteral(" Hz"));
    SEFilter->setToolTip(QStringLiteral("The width of the receiver's filter around the tone"));
    CBKeying =
        MakeComboBox(page, "CBKeying",
                     {QStringLiteral("Exact"), QStringLiteral("Human"), QStringLiteral("Bug")});
    CBKeying->setToolTip(QStringLiteral("How the station keys: exactly as a keyer, with every "
                                        "length varied as by hand, or as a bug, its dots exact"));
    SEVariation = MakeSpinBox(page, "SEVariation", 0, band::kMostVariation);
    SEVariation->setSuffix(QStringLiteral(" %"));
    SEVariation->setToolTip(QStringLiteral("How far each varied length may be off, up or down"));
    SEChirp = MakeSpinBox(page, "SEChirp", 0, band::kMostChirpHz);
    SEChirp->setSpecialValueText(QStringLiteral("none"));
    SEChirp->setSuffix(QStringLiteral(" Hz"));
    SEChirp->setToolTip(QStringLiteral("How far the pitch slides at the start of each element"));
    CBClicks = new QCheckBox(QStringLiteral("Key cl&icks"), page);
    CBClicks->setObjectName(QStringLiteral("CBClicks"));
    CBClicks->setToolTip(QStringLiteral("Hard edges on every element"));

    // Three groups, as a radio amateur thinks of them: the band, the receiver, the station
    // sending. A setting that goes with another sits beside it.
    std::vector<QGridLayout*> grids;
    // Grows as rows are added in any group, so it's complete only after the last row call; the
    // column widths are set after that.
    int widestCaption = 0;
    auto group = [&](const QString& title, const char* name) {
        auto* box = new QGroupBox(title, page);
        box->setObjectName(QString::fromLatin1(name));
        auto* grid = new QGridLayout(box);
        // Rows fill columns 0 to 3, so the stretch on column 4 takes the spare width and keeps the
        // controls to the left.
        grid->setColumnStretch(4, 1);
        layout->addWidget(box);
        grids.push_back(grid);
        return grid;
    };
    auto row = [&](QGridLayout* grid, const QString& caption, QWidget* control,
                   const QString& besideCaption = QString(), QWidget* beside = nullptr) {
        // Once a row is in, rowCount() is the next free index: the first row goes to 0, the count
        // is then 1, and the second row goes to 1.
        const int at = grid->count() == 0 ? 0 : grid->rowCount(); // an empty grid has one row
        auto* label = new QLabel(caption, page);
        // The buddy makes the caption's & shortcut move the focus to the control.
        label->setBuddy(control);
        widestCaption = std::max(widestCaption, label->sizeHint().width());
        grid->addWidget(label, at, 0);
        grid->addWidget(control, at, 1);
        if (!beside)
            return;
        auto* besideLabel = new QLabel(besideCaption, page);
        besideLabel->setBuddy(beside);
        grid->addWidget(besideLabel, at, 2);
        grid->addWidget(beside, at, 3);
    };
    // Kept as a member because addBesideSnr adds to this grid later. S/N must stay its first row,
    // with nothing beside it.
    onTheAir_ = group(QStringLiteral("On the air"), "GBand");
    row(onTheAir_, QStringLiteral("S/&N"), SESnr);
    row(onTheAir_, QStringLiteral("&QSB"), CBQsb, QStringLiteral("d&epth"), SEQsbDepth);
    row(onTheAir_, QStringLiteral("QR&M"), SEQrm);
    row(onTheAir_, QStringLiteral("Q&RN"), CBQrn);
    QGridLayout* receiver = group(QStringLiteral("Receiver"), "GReceiver");
    row(receiver, QStringLiteral("&Filter"), SEFilter);
    QGridLayout* station = group(QStringLiteral("The station sending"), "GStation");
    row(station, QStringLiteral("&Keying"), CBKeying, QStringLiteral("&variation"), SEVariation);
    row(station, QStringLiteral("C&hirp"), SEChirp);
    // Chirp is in row 1, so this lands in row 2, spanning columns 1 to 3 under the controls.
    station->addWidget(CBClicks, station->rowCount(), 1, 1, 3);
    // The groups' controls in one column.
    for (QGridLayout* grid : grids)
        grid->setColumnMinimumWidth(0, widestCaption);
    layout->addStretch(1);

    // Named as labelled, with what the radio amateur's words mean.
    NameControl(CBBand, QStringLiteral("Band"),
                QStringLiteral("Off, a preset, or Custom: the details on the Band conditions "
                               "page"));
    NameControl(SESnr, QStringLiteral("S/N"),
                QStringLiteral("Signal to noise in decibels, in 2500 hertz"));
    NameControl(CBQsb, QStringLiteral("QSB"), QStringLiteral("Fading"));
    NameControl(SEQsbDepth, QStringLiteral("QSB depth"));
    NameControl(SEQrm, QStringLiteral("QRM"), QStringLiteral("Other stations near the tone"));
    NameControl(CBQrn, QStringLiteral("QRN"), QStringLiteral("Static"));
    NameControl(SEFilter, QStringLiteral("Receive filter"),
                QStringLiteral("The width of the receiver's filter in hertz"));
    NameControl(CBKeying, QStringLiteral("Keying"),
                QStringLiteral("How the station keys: exact, human or bug"));
    NameControl(SEVariation, QStringLiteral("Variation"));
    NameControl(SEChirp, QStringLiteral("Chirp"));
    NameControl(CBClicks, QStringLiteral("Key clicks"));
    // The details from the top down.
    ChainTabOrder({SESnr, CBQsb, SEQsbDepth, SEQrm, CBQrn, SEFilter, CBKeying, SEVariation, SEChirp,
                   CBClicks});

    // Runs before the signals are connected and also sets which controls are enabled at the start.
    showDetails(band::DetailsFor(band::kChoiceOff, band::BandConditions{}));

    // This signal also fires when code changes the index, not just the user, which is why the
    // handlers check showing_. Picking the entry that's already current doesn't fire it.
    connect(CBBand, &QComboBox::currentIndexChanged, this, [this] { BandChange(); });
    auto changed = [this] { BandDetailChange(); };
    connect(SESnr, &QSpinBox::valueChanged, this, changed);
    for (QComboBox* box : {CBQsb, CBQrn, CBKeying})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox* box : {SEQsbDepth, SEQrm, SEFilter, SEVariation, SEChirp})
        connect(box, &QSpinBox::valueChanged, this, changed);
    connect(CBClicks, &QCheckBox::toggled, this, changed);
}

// Uses row 0, columns 2 to 4, which the S/N row leaves free. A second widget added this way would
// share the same cells and overlap the first.
void BandConditionsBox::addBesideSnr(QWidget* widget) {
    onTheAir_->addWidget(widget, 0, 2, 1, 3);
}

// Whether the conditions are on comes from the choice alone; the other values are filled in even
// when it is Off, so they survive switching the band off and on. Disabled controls are read as
// well.
band::BandConditions BandConditionsBox::details() const {
    band::BandConditions c;
    c.on = CBBand->currentIndex() != band::kChoiceOff;
    c.snrDb = SESnr->value();
    c.qsb = static_cast<band::Fading>(CBQsb->currentIndex());
    c.qsbDepth = SEQsbDepth->value();
    c.qrm = SEQrm->value();
    c.qrn = static_cast<band::Static>(CBQrn->currentIndex());
    c.filterHz = SEFilter->value();
    c.keying.style = static_cast<band::KeyingStyle>(CBKeying->currentIndex());
    c.keying.variation = SEVariation->value();
    c.keying.chirpHz = SEChirp->value();
    c.keying.clicks = CBClicks->isChecked();
    return c;
}

// Doesn't touch CBBand and ignores c.on; the choice is the caller's concern. Spin boxes clamp to
// their range, so a value outside it comes back from details() changed.
void BandConditionsBox::showDetails(const band::BandConditions& c) {
    // Without the flag, the first setter that changes a value would run BandDetailChange on a mix
    // of old and new details and move the choice.
    showing_ = true;
    SESnr->setValue(c.snrDb);
    CBQsb->setCurrentIndex(static_cast<int>(c.qsb));
    SEQsbDepth->setValue(c.qsbDepth);
    SEQrm->setValue(c.qrm);
    CBQrn->setCurrentIndex(static_cast<int>(c.qrn));
    SEFilter->setValue(c.filterHz);
    CBKeying->setCurrentIndex(static_cast<int>(c.keying.style));
    SEVariation->setValue(c.keying.variation);
    SEChirp->setValue(c.keying.chirpHz);
    CBClicks->setChecked(c.keying.clicks);
    showing_ = false;
    // Needed here because the handlers that would have refreshed the enabled state returned early.
    enableControls();
}

void BandConditionsBox::BandChange() {
    if (showing_)
        return;
    // The current details go in with the new choice, so band::DetailsFor has both to work from.
    showDetails(band::DetailsFor(CBBand->currentIndex(), details()));
}

void BandConditionsBox::BandDetailChange() {
    if (showing_)
        return;
    // The learner means the details to sound: a changed detail switches them on.
    band::BandConditions changed = details();
    // details() reports off while the choice is Off. If the learner then sets QRM to 2, this line
    // makes band::ChoiceFor look up conditions that are on and have QRM 2.
    changed.on = true;
    // Keeps BandChange from answering the new choice by writing its details over the one just
    // edited.
    showing_ = true;
    CBBand->setCurrentIndex(band::ChoiceFor(changed));
    showing_ = false;
    // The edit may have been to QSB or keying, which decide whether depth and variation can be
    // set.
    enableControls();
}

// The S/N has a lock of its own: with true and false, everything else can be set while S/N stays
// grey. With settable false, snrSettable makes no difference.
void BandConditionsBox::setSettable(bool settable, bool snrSettable) {
    settable_ = settable;
    snrSettable_ = snrSettable;
    enableControls();
}

void BandConditionsBox::enableControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{CBBand, CBQsb, SEQrm, CBQrn, SEFilter,
                                                      CBKeying, SEChirp, CBClicks})
        w->setEnabled(settable_);
    // What does not sound with the other details as they are.
    SESnr->setEnabled(settable_ && snrSettable_);
    // With QSB Off the depth is grey but keeps its number, so choosing Slow again brings back the
    // same depth.
    SEQsbDepth->setEnabled(settable_ &&
                           CBQsb->currentIndex() != static_cast<int>(band::Fading::Off));
    SEVariation->setEnabled(settable_ &&
                            CBKeying->currentIndex() != static_cast<int>(band::KeyingStyle::Exact));
}

} // namespace kelvo
