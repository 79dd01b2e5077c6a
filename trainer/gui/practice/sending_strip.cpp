// The picture of a check: the learner's keying as a strip of marks above the ideal strip
// of the same text, so a short gap or a long dash shows where it is.
#include "gui/practice/sending_strip.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace kelvo {

namespace {

KeyTime EndOf(const Keying& keying) {
    return keying.empty() ? KeyTime{0} : keying.back().at;
}

} // namespace

KeyingStrip::KeyingStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KeyingStrip"));
    setMinimumHeight(72);
}

void KeyingStrip::setKeyings(Keying keyed, Keying ideal) {
    keyed_ = std::move(keyed);
    ideal_ = std::move(ideal);
    update();
}

void KeyingStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("Ideal ")) + 6;
    const QRect area = rect().adjusted(labelWidth, 4, -4, -4);
    const double span = static_cast<double>(std::max({EndOf(keyed_), EndOf(ideal_), KeyTime{1}}).count());
    const int rowHeight = area.height() / 2 - 4;
    auto paintRow = [&](const Keying& keying, int top, const QString& label, const QColor& colour) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(2, top, labelWidth - 4, rowHeight), Qt::AlignVCenter, label);
        for (std::size_t i = 0; i + 1 < keying.size(); i += 2) {
            const auto x0 = area.left() + static_cast<int>(keying[i].at.count() / span * area.width());
            const auto x1 = area.left() + static_cast<int>(keying[i + 1].at.count() / span * area.width());
            painter.fillRect(QRect(x0, top, std::max(1, x1 - x0), rowHeight), colour);
        }
    };
    paintRow(keyed_, area.top(), QStringLiteral("You"), palette().color(QPalette::Highlight));
    paintRow(ideal_, area.top() + rowHeight + 8, QStringLiteral("Ideal"),
             palette().color(QPalette::Mid));
}

} // namespace kelvo
