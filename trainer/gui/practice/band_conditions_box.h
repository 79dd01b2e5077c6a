// The band conditions a practice window sounds its signs through: the "Band" choice (Off,
// a preset, Custom), which the window puts on its own page, and the details, which are a
// page of their own. What a choice means lives in band/band_choice; this only wires the
// controls to it.
#pragma once

#include "band/band_conditions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QSpinBox;

namespace kelvo {

class SnrSpinBox;

class BandConditionsBox : public QWidget {
    Q_OBJECT

public:
    // intro: what the page says of itself, above the details.
    BandConditionsBox(const QString& intro, QWidget* parent);

    // Handlers, named after their control and event.
    void BandChange();       // CBBand: a preset fills the details
    void BandDetailChange(); // a detail: the preset it is, or "Custom"

    // The choice, for the window to place beside its other settings.
    QComboBox* CBBand;
    // The details.
    SnrSpinBox* SESnr;
    QComboBox* CBQsb;
    QSpinBox* SEQsbDepth;
    QSpinBox* SEQrm;
    QComboBox* CBQrn;
    QSpinBox* SEFilter;
    QComboBox* CBKeying;
    QSpinBox* SEVariation;
    QSpinBox* SEChirp;
    QCheckBox* CBClicks;

    // The details as shown, switched on unless "Band" is Off.
    band::BandConditions details() const;
    // Whether the learner may change them (not while a run sounds), and the S/N apart
    // (not while something else sets it).
    void setSettable(bool settable, bool snrSettable = true);
    // A note on the S/N's row, right of it.
    void addBesideSnr(QWidget* widget);

private:
    void showDetails(const band::BandConditions& details);
    void enableControls();

    QGridLayout* onTheAir_ = nullptr;
    bool settable_ = true;
    bool snrSettable_ = true;
    bool showing_ = false; // the details are being set as a whole, not by the learner
};

} // namespace kelvo
