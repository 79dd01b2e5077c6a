// The progress charts: accuracy over the runs, accuracy per character, and the S/N of the
// ladder runs. They only map values to pixels; what they show and their axes come from
// practice_progress.
#pragma once

#include "practice/practice_progress.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace kelvo {

// A chart of values on a fixed scale, percentages unless a kind sets another: a frame with
// the axis and its grid; the kinds below paint into its plot area.
class PercentChart : public QWidget {
    Q_OBJECT

public:
    explicit PercentChart(const QString& title, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override { return {240, 140}; }
    const QString& emptyText() const { return emptyText_; }
    const QString& title() const { return title_; }

signals:
    // New values to show.
    void dataChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Paints the values inside the plot area; returns false when there is nothing to show.
    virtual bool paintPlot(QPainter& painter, const QRect& plot) = 0;
    int yOf(double value, const QRect& plot) const;
    void setEmptyText(const QString& text) { emptyText_ = text; }
    // The vertical axis: from low to high, a tick and grid line at every multiple of step,
    // each labelled by tickText.
    struct Scale {
        double low = 0, high = 100, step = 20;
        QString (*tickText)(double value) = nullptr; // "40%" when none
    };
    void setScale(const Scale& scale) { scale_ = scale; }

private:
    QString tickLabel(double value) const;

    QString title_;
    QString emptyText_;
    Scale scale_;
};

class AccuracyChart : public PercentChart {
    Q_OBJECT

public:
    explicit AccuracyChart(QWidget* parent = nullptr,
                           const QString& title = QStringLiteral("Accuracy over the runs"));
    void setRuns(std::vector<double> accuracy);
    const std::vector<double>& runs() const { return runs_; }
    // What the chart measures, as its summary names it ("Accuracy"), and whether less of
    // it is better.
    void setMeasure(std::string measure, bool lowerIsBetter);
    const std::string& measure() const { return measure_; }
    bool lowerIsBetter() const { return lowerIsBetter_; }

protected:
    bool paintPlot(QPainter& painter, const QRect& plot) override;

private:
    std::vector<double> runs_;
    std::string measure_ = "Accuracy";
    bool lowerIsBetter_ = false;
};

// The S/N of the ladder runs, oldest first, on the scale of the S/N range; the lower the
// better.
class SnrChart : public AccuracyChart {
    Q_OBJECT

public:
    explicit SnrChart(QWidget* parent = nullptr);
};

class CharacterChart : public PercentChart {
    Q_OBJECT

public:
    explicit CharacterChart(QWidget* parent = nullptr);
    void setCharacters(std::vector<CharacterAccuracy> characters);
    const std::vector<CharacterAccuracy>& characters() const { return characters_; }
    // The grey of a character not sent yet: its label, and a dash where its bar would be.
    QColor noDataColor() const;

protected:
    bool paintPlot(QPainter& painter, const QRect& plot) override;

private:
    std::vector<CharacterAccuracy> characters_;
};

} // namespace kelvo
