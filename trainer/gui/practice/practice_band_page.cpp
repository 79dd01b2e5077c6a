// The copy practice window's band conditions: the box of the "Band" choice and the
// details, and the S/N ladder, which sets the S/N of a run from the runs before.
#include "gui/practice/UPractice.h"

#include "band/band_choice.h"
#include "gui/practice/band_conditions_box.h"
#include "gui/practice/practice_form.h"
#include "gui/practice/snr_spin_box.h"
#include "practice/snr_ladder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <vector>

namespace kelvo {

void TFPractice::buildBandPage() {
    BandBox = new BandConditionsBox(
        QStringLiteral("The band the groups are heard on, as a receiver puts it out. "
                       "These apply when \"Band\" on the practice page is not Off, "
                       "and to the S/N ladder."),
        Pages);
    CBBand = BandBox->CBBand;
    LLadder = MakeLabel(BandBox, "LLadder");
    BandBox->addBesideSnr(LLadder);
}

band::BandConditions TFPractice::bandDetails() const {
    return BandBox->details();
}

void TFPractice::LadderChange() {
    enableBandControls();
    refreshProgress(); // the ladder's next S/N
}

void TFPractice::enableBandControls() {
    // The ladder sets the S/N itself.
    BandBox->setSettable(!running_, !CBLadder->isChecked());
    CBLadder->setEnabled(!running_);
}

void TFPractice::showLadder(const std::vector<PracticeRecord>& history) {
    if (!CBLadder->isChecked()) {
        LLadder->clear();
        return;
    }
    const int next = LadderSnr(history, selection(), BandBox->SESnr->value());
    LLadder->setText(QStringLiteral("Set by the S/N ladder: the next run at %1.")
                         .arg(QString::fromStdString(band::SnrInBandwidth(next))));
}

} // namespace kelvo
