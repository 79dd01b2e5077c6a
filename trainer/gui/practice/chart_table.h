// A progress chart as a table beside it: the same values cell by cell, and the chart's
// summary as the description of both, so that a chart reads without eyes.
#pragma once

#include "practice/practice_speech.h"

#include <QTableWidget>

class QBoxLayout;

namespace kelvo {

class AccuracyChart;
class CharacterChart;
class PercentChart;
class ScoreChart;
class SnrChart;

class ChartTable : public QTableWidget {
    Q_OBJECT

public:
    // Follows the chart: every new set of values refills the table.
    ChartTable(AccuracyChart* chart, QWidget* parent);
    ChartTable(CharacterChart* chart, QWidget* parent);
    ChartTable(SnrChart* chart, QWidget* parent);
    ChartTable(ScoreChart* chart, QWidget* parent);

    QString summary() const { return accessibleDescription(); }

private:
    ChartTable(PercentChart* chart, const QString& heading, const QString& valueHeading,
               QWidget* parent);
    void showRows(const std::vector<TableRow>& rows, const std::string& summary);

    PercentChart* chart_;
};

// The chart with its table on its right, for the page's layout.
QBoxLayout* ChartBesideTable(PercentChart* chart, ChartTable* table);

} // namespace kelvo
