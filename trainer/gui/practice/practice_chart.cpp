// The progress charts: accuracy over the runs, and accuracy per character. They only
// map values to pixels; what they show and their axes come from practice_progress.
#include "gui/practice/practice_chart.h"

#include "band/band_conditions.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// "+10" on the S/N axis; the title names the unit.
QString SnrTick(double value) {
    const int db = static_cast<int>(std::lround(value));
    // The sign is tested after rounding, so 0.4 gives "0" and not "+0"; a negative number brings
    // its own minus.
    return (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db);
}

} // namespace

PercentChart::PercentChart(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Maps low to plot.bottom() and high to a full plot height above it, as y grows downwards. On 0 to
// 100 with a plot 200 high, 75 lies 150 pixels above the bottom. Values off the scale are clamped
// to its ends. The scale's high must be above its low, or the division has no meaning.
int PercentChart::yOf(double value, const QRect& plot) const {
    const double span = scale_.high - scale_.low;
    return plot.bottom() -
           static_cast<int>(std::lround((std::clamp(value, scale_.low, scale_.high) - scale_.low) /
                                        span * plot.height()));
}

QString PercentChart::tickLabel(double value) const {
    return scale_.tickText ? scale_.tickText(value) : QStringLiteral("%1%").arg(value);
}

void PercentChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // Every multiple of the step within the scale.
    std::vector<double> ticks;
    // Starts at the first multiple of the step not below low: with low -15 and step 10 that is
    // -10. The 1e-9 keeps a tick at either end from being lost to floating-point error. The step
    // must be positive, or the loop would not end.
    for (double tick = std::ceil(scale_.low / scale_.step - 1e-9) * scale_.step;
         tick <= scale_.high + 1e-9; tick += scale_.step)
        ticks.push_back(tick);
    int widest = 0;
    for (double tick : ticks)
        widest = std::max(widest, metrics.horizontalAdvance(tickLabel(tick)));
    // The margin follows the widest tick label, so the labels drawn right-aligned in it fit
    // whatever the scale's text is.
    const int left = widest + 8;
    // Leaves a line above for the title and one below for the kinds' own labels. With a line of
    // 16, a widest label of 32 and a widget of 300 by 200, the plot starts at (40, 22) and is 250
    // by 154. At least 1 pixel each way remains in a tiny widget.
    const QRect plot(left, line + 6, std::max(1, width() - left - 10),
                     std::max(1, height() - 2 * line - 14));

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), line + 4), Qt::AlignHCenter | Qt::AlignVCenter, title_);

    for (double tick : ticks) {
        const int y = yOf(tick, plot);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, y - line / 2, left - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                         tickLabel(tick));
    }
    // The kinds change the clip, pen, brush and render hints; restoring keeps that out of whatever
    // the frame draws after them.
    painter.save();
    const bool painted = paintPlot(painter, plot);
    painter.restore();
    if (!painted) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
    }
}

AccuracyChart::AccuracyChart(QWidget* parent, const QString& title) : PercentChart(title, parent) {
    setObjectName(QStringLiteral("AccuracyChart"));
    setEmptyText(QStringLiteral("No checked runs of this selection yet"));
}

// Emits although no value changed, because a table's summary is worded from the measure and its
// direction. Nothing painted depends on them, so there is no update().
void AccuracyChart::setMeasure(std::string measure, bool lowerIsBetter) {
    measure_ = std::move(measure);
    lowerIsBetter_ = lowerIsBetter;
    emit dataChanged();
}

void AccuracyChart::setRuns(std::vector<double> accuracy) {
    // Stored before the signal, since listeners read runs() while it is being emitted.
    runs_ = std::move(accuracy);
    update();
    emit dataChanged();
}

bool AccuracyChart::paintPlot(QPainter& painter, const QRect& plot) {
    if (runs_.empty())
        return false;
    // Runs are numbered from 1 and are whole: so are the ticks. The axis runs from 0 so a
    // single run still has a place.
    const Axis axis = NiceAxis(
        static_cast<double>(runs_.size()),
        std::max(1, plot.width() / (fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8)),
        1);
    // Run 0 would sit on the left edge and axis.top on the right: with a top of 10 and a plot 250
    // wide, run 4 lies 100 pixels in.
    auto xOf = [&](double run) {
        return plot.left() + static_cast<int>(std::lround(run / axis.top * plot.width()));
    };
    const int line = fontMetrics().height();
    painter.setPen(palette().color(QPalette::WindowText));
    // Tick 0 is part of the axis but gets no label, as there is no run 0. The labels lie below the
    // plot, so they are drawn before the clip is set.
    for (double tick : axis.ticks)
        if (tick >= 1)
            painter.drawText(QRect(xOf(tick) - 30, plot.bottom() + 2, 60, line),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(tick));

    // The margin of 4 holds a whole dot on the plot's edge: radius 3 plus half of the 2 pixel pen.
    painter.setClipRect(plot.adjusted(-4, -4, 4, 4));
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 2);
    painter.setPen(pen);
    QPainterPath path;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const QPointF p(xOf(static_cast<double>(i + 1)), yOf(runs_[i], plot));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    // Drawn before the brush is set, because drawPath fills with the current brush and would
    // colour the area enclosed by the line. A single run gives a path with no segment, so only its
    // dot shows.
    painter.drawPath(path);
    painter.setBrush(palette().color(QPalette::Highlight));
    for (std::size_t i = 0; i < runs_.size(); ++i)
        painter.drawEllipse(QPointF(xOf(static_cast<double>(i + 1)), yOf(runs_[i], plot)), 3, 3);
    return true;
}

SnrChart::SnrChart(QWidget* parent)
    : AccuracyChart(parent, QStringLiteral("S/N of the ladder runs (dB in 2500 Hz)")) {
    // The base constructor has already set the name, empty text and measure of an accuracy chart;
    // these calls replace them. "Lower is better" only reaches the summary: the axis is not turned
    // over, so a better run is plotted lower.
    setObjectName(QStringLiteral("SnrChart"));
    setEmptyText(QStringLiteral("No S/N ladder runs of this selection yet"));
    setScale({band::kMinSnrDb, band::kMaxSnrDb, 10, &SnrTick});
    setMeasure("S/N", true);
}

CharacterChart::CharacterChart(QWidget* parent)
    : PercentChart(QStringLiteral("Accuracy per character (latest runs)"), parent) {
    setObjectName(QStringLiteral("CharacterChart"));
    setEmptyText(QStringLiteral("No characters"));
}

QColor CharacterChart::noDataColor() const {
    return palette().color(QPalette::Disabled, QPalette::WindowText);
}

void CharacterChart::setCharacters(std::vector<CharacterAccuracy> characters) {
    characters_ = std::move(characters);
    update();
    emit dataChanged();
}

bool CharacterChart::paintPlot(QPainter& painter, const QRect& plot) {
    if (characters_.empty())
        return false;
    const int line = fontMetrics().height();
    // The slot stays fractional so that rounding does not add up along the row. With 250 pixels
    // for 40 characters it is 6.25, and the last one starts at 243; whole slots of 6 would put it
    // at 234. Its bar is 4 wide, set in by 1 to centre it.
    const double slot = static_cast<double>(plot.width()) / static_cast<double>(characters_.size());
    const int barWidth = std::max(2, static_cast<int>(slot * 0.7));
    bool noData = false;
    for (std::size_t i = 0; i < characters_.size(); ++i) {
        const int x = plot.left() + static_cast<int>(slot * static_cast<double>(i));
        const QRect cell(x, plot.bottom() + 2, static_cast<int>(slot), line);
        const bool sent = characters_[i].accuracy.has_value();
        // One unsent character is enough to call for the legend below.
        noData = noData || !sent;
        painter.setPen(sent ? palette().color(QPalette::WindowText) : noDataColor());
        painter.drawText(cell, Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromUcs4(&characters_[i].character, 1));
        const int left = x + (static_cast<int>(slot) - barWidth) / 2;
        if (!sent) {
            // Not sent in the latest runs: no bar, a grey dash, so it never looks like 0%.
            painter.fillRect(QRect(left, plot.bottom() - 6, barWidth, 3), noDataColor());
            continue;
        }
        // At least a sliver, so 0% shows as a bar of its own.
        const int top = std::min(yOf(*characters_[i].accuracy, plot), plot.bottom() - 2);
        painter.fillRect(QRect(left, top, barWidth, plot.bottom() - top),
                         palette().color(QPalette::Highlight));
    }
    // The legend beside the title, where there is room for it.
    const QString legend = QStringLiteral("grey: not sent yet");
    const QFontMetrics metrics = fontMetrics();
    // The title is centred, so half of the width it leaves is free on its right. With a title of
    // 220 and a legend of 70, a width of 400 leaves 90, enough for the 82 needed; at 380 only 80
    // are left and the legend is dropped.
    if (noData && (width() - metrics.horizontalAdvance(title())) / 2 >=
                      metrics.horizontalAdvance(legend) + 12) {
        painter.setPen(noDataColor());
        painter.drawText(QRect(0, 0, width() - 4, line + 4), Qt::AlignRight | Qt::AlignVCenter,
                         legend);
    }
    // True even if no character was sent yet: the dashes count as content, and the empty text
    // would be written across them.
    return true;
}

} // namespace kelvo
