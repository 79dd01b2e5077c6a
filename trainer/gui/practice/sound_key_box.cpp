// The settings and the state of a key heard through the sound input.
#include "gui/practice/sound_key_box.h"

#include "gui/practice/practice_form.h"

#include "audio/sound_input.h"
#include "ui/announcer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// Holds the choice of a sound input and shows what is heard on it. Level, tone, speed and state
// come in through the show methods, and levelInWords() gathers the latest of them when the user
// asks to hear them. The list starts with the default input alone; listInputs() fetches the names
// the first time and Refresh fetches them again. The first item stays the default input
// throughout, and input() returns an empty string for it.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

SoundKeyBox::SoundKeyBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SoundBox"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    CBSoundInput = Named(new QComboBox(this), "CBSoundInput");
    CBSoundInput->setMinimumContentsLength(20);
    CBSoundInput->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BSoundRefresh = Named(new QPushButton(QStringLiteral("Re&fresh"), this), "BSoundRefresh");
    BSoundRefresh->setToolTip(
        QStringLiteral("Look again for the sound inputs, and open the input"));
    PBLevel = Named(new QProgressBar(this), "PBLevel");
    // The scale ends at 0 because levels are in dB below full scale; the meter starts at the
    // bottom.
    PBLevel->setRange(static_cast<int>(kFloorDb), 0);
    PBLevel->setValue(static_cast<int>(kFloorDb));
    PBLevel->setFormat(QStringLiteral("%v dB"));
    PBLevel->setToolTip(QStringLiteral("The input's level: a key's tone should reach well above "
                                       "the rest"));
    BSayLevel = Named(new QPushButton(QStringLiteral("Say the &level"), this), "BSayLevel");
    LHeard = MakeLabel(this, "LHeard");
    LSoundState = MakeLabel(this, "LSoundState");

    SettingsRows rows(this, grid);
    rows.add(QStringLiteral("&Input"), CBSoundInput, BSoundRefresh);
    rows.add(QStringLiteral("Le&vel"), PBLevel, BSayLevel);
    // Two rows have been added, so count() is 2 and the labels take rows 2 and 3, across all three
    // columns.
    grid->addWidget(LHeard, rows.count(), 0, 1, 3);
    grid->addWidget(LSoundState, rows.count() + 1, 0, 1, 3);
    grid->setColumnStretch(1, 1); // the input and the meter widen, not their buttons

    NameControl(CBSoundInput, QStringLiteral("Sound input"),
                QStringLiteral("The microphone or line in that hears your key's tone"));
    NameControl(BSoundRefresh, QStringLiteral("Refresh the sound inputs"));
    NameControl(PBLevel, QStringLiteral("Input level"),
                QStringLiteral("The loudest sound heard just now, in dB below full scale"));
    NameControl(BSayLevel, QStringLiteral("Say the level"),
                QStringLiteral("Speaks the input's level, the tone and the speed heard"));
    NameControl(LHeard, QStringLiteral("Tone heard"));
    NameControl(LSoundState, QStringLiteral("Sound input state"));

    // With no tone and no speed yet, the label starts with the listening text, so levelInWords()
    // has something to say from the start.
    showHeard(std::nullopt, std::nullopt);
    // The first item added to an empty combo box becomes the current one, so it goes in before the
    // connection and emits no inputChanged.
    CBSoundInput->addItem(QStringLiteral("Default input"));
    connect(CBSoundInput, &QComboBox::currentIndexChanged, this, [this] { emit inputChanged(); });
    connect(BSoundRefresh, &QPushButton::clicked, this, [this] {
        // setInputs() moves the index as it clears and refills the list. Silencing the combo box
        // leaves one inputChanged, sent below even when the choice is the same, so the input can
        // be opened again.
        const QSignalBlocker quiet(CBSoundInput);
        setInputs(audio::SoundInputNames());
        emit inputChanged();
    });
    connect(BSayLevel, &QPushButton::clicked, this,
            [this] { ui::Announcer::of(this).announce(levelInWords()); });
}

void SoundKeyBox::listInputs() {
    // setInputs() sets the flag, so later calls return at once and keep the list as it is.
    if (listed_)
        return;
    // Until now the default input was the only item and it stays chosen, so there is no change to
    // tell.
    const QSignalBlocker quiet(CBSoundInput);
    setInputs(audio::SoundInputNames());
}

std::string SoundKeyBox::input() const {
    // Index 0 is the default input and -1 means nothing is chosen; both give an empty string, so
    // the first item's caption is not taken for a device name.
    return CBSoundInput->currentIndex() <= 0 ? std::string()
                                             : CBSoundInput->currentText().toStdString();
}

void SoundKeyBox::setInputs(const std::vector<std::string>& names) {
    // Kept by name, because positions can shift when devices come and go.
    const QString chosen =
        CBSoundInput->currentIndex() > 0 ? CBSoundInput->currentText() : QString();
    CBSoundInput->clear();
    CBSoundInput->addItem(QStringLiteral("Default input"));
    for (const std::string& name : names)
        CBSoundInput->addItem(QString::fromStdString(name));
    // Counts only the names passed in; the default item is there even when there are none.
    anyInput_ = !names.empty();
    listed_ = true;
    const int at = chosen.isEmpty() ? -1 : CBSoundInput->findText(chosen);
    // With Line and Mic listed and Mic chosen before, findText gives 2. If Mic is gone it gives
    // -1, raised to 0, and the box falls back to the default input.
    CBSoundInput->setCurrentIndex(std::max(at, 0));
}

void SoundKeyBox::showLevel(double db) {
    // The level is kept as it came, since levelInWords() has to tell one below the floor from one
    // on the scale; only the meter gets the clamped figure.
    levelDb_ = db;
    const int shown = static_cast<int>(std::lround(std::clamp(db, kFloorDb, 0.0)));
    // Changes that round to the same whole dB leave the meter alone.
    if (PBLevel->value() != shown)
        PBLevel->setValue(shown);
}

void SoundKeyBox::showHeard(std::optional<double> pitchHz, std::optional<double> wpm) {
    // A speed counts only together with a tone; without a pitch it is ignored. A pitch of 599.6
    // and a speed of 18.27 read as 600 Hz, heard at 18.3 WPM.
    QString text;
    if (!pitchHz)
        text = QStringLiteral("Tone: listening for your key's tone.");
    else if (!wpm)
        text = QStringLiteral("Tone: %1 Hz.").arg(std::lround(*pitchHz));
    else
        text = QStringLiteral("Tone: %1 Hz, heard at %2 WPM.")
                   .arg(std::lround(*pitchHz))
                   .arg(*wpm, 0, 'f', 1);
    // The label is set only when the text differs, so repeated calls with the same figures do not
    // update it.
    if (LHeard->text() != text)
        LHeard->setText(text);
}

void SoundKeyBox::showState(const QString& text) {
    if (LSoundState->text() != text)
        LSoundState->setText(text);
}

QString SoundKeyBox::levelInWords() const {
    // At the floor or under it only the bound is told. This also keeps a level of minus infinity,
    // the dB value of zero amplitude, away from lround, which has no whole number for it.
    const QString level = levelDb_ <= kFloorDb
                              ? QStringLiteral("Input level: below %1 dB.").arg(kFloorDb)
                              : QStringLiteral("Input level: %1 dB.").arg(std::lround(levelDb_));
    QStringList parts{level, LHeard->text()};
    // The state may be empty, and joining it then would leave a trailing space.
    if (!LSoundState->text().isEmpty())
        parts << LSoundState->text();
    return parts.join(QLatin1Char(' '));
}

} // namespace kelvo
