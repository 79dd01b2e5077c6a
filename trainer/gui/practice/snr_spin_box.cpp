// A spin box of S/N figures.
#include "gui/practice/snr_spin_box.h"

#include "band/band_conditions.h"

#include <QRegularExpression>

namespace kelvo {

namespace {

// The number typed, with or without its sign and the unit (or a start of the unit).
QRegularExpressionMatch Figure(const QString& text) {
    static const QRegularExpression figure(QStringLiteral(R"(^\s*([+-]?)(\d*)\s*(.*)$)"));
    return figure.match(text);
}

QString Unit() {
    return QStringLiteral(" dB in %1 Hz").arg(static_cast<int>(band::kSnrBandwidthHz));
}

} // namespace

SnrSpinBox::SnrSpinBox(QWidget* parent) : QSpinBox(parent) {
    setRange(band::kMinSnrDb, band::kMaxSnrDb);
}

QString SnrSpinBox::textFromValue(int value) const {
    return QString::fromStdString(band::SnrInBandwidth(value));
}

int SnrSpinBox::valueFromText(const QString& text) const {
    const QRegularExpressionMatch m = Figure(text);
    const int size = m.captured(2).toInt();
    return m.captured(1) == QLatin1String("-") ? -size : size;
}

QValidator::State SnrSpinBox::validate(QString& text, int&) const {
    const QRegularExpressionMatch m = Figure(text);
    if (!m.hasMatch())
        return QValidator::Invalid;
    const QString rest = m.captured(3).trimmed();
    // What follows the number may be any start of the unit, or the unit whole.
    if (!rest.isEmpty() && !Unit().trimmed().startsWith(rest))
        return QValidator::Invalid;
    if (m.captured(2).isEmpty())
        return QValidator::Intermediate;
    bool ok = false;
    const int size = m.captured(2).toInt(&ok);
    const int value = m.captured(1) == QLatin1String("-") ? -size : size;
    if (!ok || m.captured(2).size() > 3)
        return QValidator::Invalid;
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                    : QValidator::Intermediate;
}

} // namespace kelvo
