// The settings of a key wired to a serial port.
#include "gui/practice/serial_key_box.h"

#include "gui/practice/practice_form.h"

#include "serial/serial_port.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kelvo {

namespace {

// Builds the box and turns its choices into values: port(), key() and wiring() read the combo
// boxes afresh at each call, so no second copy can fall out of step. The line boxes carry their
// ModemLine as item data, apart from the text shown. Changes go out as portChanged or keyChanged.
// The box lists ports but does not open them; what became of the port comes back as text through
// showState().
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QString LineName(ModemLine line) {
    const std::string_view name = ModemLineName(line);
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QComboBox* LineBox(QWidget* parent, const char* name, ModemLine chosen) {
    auto* box = Named(new QComboBox(parent), name);
    for (ModemLine line : kModemLines)
        box->addItem(LineName(line), static_cast<unsigned>(line));
    // The line is looked up by its data, so the order of kModemLines does not matter here. One
    // that is not in the list would give -1 and leave nothing chosen.
    box->setCurrentIndex(box->findData(static_cast<unsigned>(chosen)));
    return box;
}

ModemLine LineOf(const QComboBox* box) {
    // Reads back the number LineBox stored. With nothing chosen the data is an invalid QVariant,
    // which toUInt turns into 0.
    return static_cast<ModemLine>(box->currentData().toUInt());
}

} // namespace

SerialKeyBox::SerialKeyBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SerialBox"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    CBPort = Named(new QComboBox(this), "CBPort");
    CBPort->setMinimumContentsLength(14);
    BRefresh = Named(new QPushButton(QStringLiteral("Re&fresh"), this), "BRefresh");
    BRefresh->setToolTip(QStringLiteral("Look again for the serial ports, and open the port"));
    CBSerialKey = Named(new QComboBox(this), "CBSerialKey");
    // key() goes by position, so these three items must stay in the order of its kKeys array.
    CBSerialKey->addItem(QStringLiteral("Straight key"));
    CBSerialKey->addItem(QStringLiteral("Paddles, iambic A"));
    CBSerialKey->addItem(QStringLiteral("Paddles, iambic B"));
    // A default SerialWiring supplies the lines chosen at first.
    const SerialWiring common;
    CBKeyLine = LineBox(this, "CBKeyLine", common.key);
    CBDashLine = LineBox(this, "CBDashLine", common.dash);
    LWiring = MakeLabel(this, "LWiring");
    LSerialState = MakeLabel(this, "LSerialState");

    SettingsRows rows(this, grid);
    rows.add(QStringLiteral("P&ort"), CBPort, BRefresh);
    rows.add(QStringLiteral("On the &port"), CBSerialKey);
    rows.add(QStringLiteral("Key or &dot paddle on"), CBKeyLine);
    rows.add(QStringLiteral("Das&h paddle on"), CBDashLine);
    // After four rows count() is 4, so the wiring text takes row 4 and the state row 5, each
    // across all three columns.
    grid->addWidget(LWiring, rows.count(), 0, 1, 3);
    grid->addWidget(LSerialState, rows.count() + 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    NameControl(CBPort, QStringLiteral("Serial port"),
                QStringLiteral("The serial port the key is wired to"));
    NameControl(BRefresh, QStringLiteral("Refresh the ports"));
    NameControl(CBSerialKey, QStringLiteral("Key on the serial port"));
    NameControl(CBKeyLine, QStringLiteral("Line of the straight key or dot paddle"));
    NameControl(CBDashLine, QStringLiteral("Line of the dash paddle"));
    NameControl(LWiring, QStringLiteral("Wiring"));
    NameControl(LSerialState, QStringLiteral("Serial port state"));

    // The list and the wiring text are filled before the connections below, so building the box
    // emits neither of its signals.
    setPorts(serial::SerialPortPaths());
    showWiring();
    connect(CBPort, &QComboBox::currentIndexChanged, this, [this] { emit portChanged(); });
    connect(BRefresh, &QPushButton::clicked, this, [this] {
        // Clearing and refilling the list moves the current index, and each move would emit
        // portChanged. With the combo box silenced the signal goes out once, from this box, and
        // also when the choice is unchanged, so the port can be opened again.
        const QSignalBlocker quiet(CBPort);
        setPorts(serial::SerialPortPaths());
        emit portChanged();
    });
    for (QComboBox* box : {CBSerialKey, CBKeyLine, CBDashLine})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            // The text is rewritten first, so a slot for keyChanged finds it up to date.
            showWiring();
            emit keyChanged();
        });
}

std::string SerialKeyBox::port() const {
    return CBPort->currentText().toStdString();
}

SendingKey SerialKeyBox::key() const {
    constexpr SendingKey kKeys[] = {SendingKey::Straight, SendingKey::IambicA, SendingKey::IambicB};
    // An index of -1, when nothing is chosen, is clamped to 0 and counts as the straight key.
    return kKeys[std::clamp(CBSerialKey->currentIndex(), 0, 2)];
}

SerialWiring SerialKeyBox::wiring() const {
    return {LineOf(CBKeyLine), LineOf(CBDashLine)};
}

void SerialKeyBox::setPorts(const std::vector<std::string>& ports) {
    // The choice is kept by name, as clear() drops it and positions can shift: with B chosen from
    // A and B, a new list of B and C selects B at 0. If the name is gone, the first port added
    // stays current. CBPort is not silenced here; the Refresh handler does that around its call.
    const QString chosen = CBPort->currentText();
    CBPort->clear();
    for (const std::string& port : ports)
        CBPort->addItem(QString::fromStdString(port));
    if (const int at = CBPort->findText(chosen); at >= 0)
        CBPort->setCurrentIndex(at);
}

void SerialKeyBox::showState(const QString& text) {
    LSerialState->setText(text);
}

void SerialKeyBox::showWiring() {
    const bool paddles = key() != SendingKey::Straight;
    // A disabled box keeps its choice, so wiring() still returns a dash line for a straight key,
    // and the choice is there when paddles come back.
    CBDashLine->setEnabled(paddles);
    // This local name hides the method key(), so the method has to be called above it.
    const QString key = LineName(LineOf(CBKeyLine));
    const QString dash = LineName(LineOf(CBDashLine));
    QString text =
        paddles ? QStringLiteral("Wiring: the dot paddle between RTS and %1, the dash paddle "
                                 "between DTR and %2.")
                      .arg(key, dash)
                : QStringLiteral("Wiring: the key between RTS and %1.").arg(key);
    text += QStringLiteral(" kelvo raises RTS and DTR to supply them; a line keys while it is "
                           "on.");
    // One line for both paddles is only reported in the text; wiring() returns it as chosen. With
    // a straight key the dash line plays no part, so nothing is said.
    if (paddles && LineOf(CBKeyLine) == LineOf(CBDashLine))
        text += QStringLiteral(" Both paddles are on the same line: choose two lines.");
    LWiring->setText(text);
}

} // namespace kelvo
