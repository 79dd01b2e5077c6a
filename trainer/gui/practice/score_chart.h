// The score of each callsign drill attempt over time, and the same as a table's rows and
// a summary for screen readers.
#pragma once

#include "gui/practice/practice_chart.h"
#include "practice/practice_speech.h"

#include <string>
#include <vector>

namespace kelvo {

// "Score over 3 attempts: last 1234, best 2345".
std::string ScoresSummary(const std::vector<double>& scores);
// "3", "1234".
std::vector<TableRow> ScoreRows(const std::vector<double>& scores);

// Scores from 0 up to a round figure above the best.
class ScoreChart : public AccuracyChart {
    Q_OBJECT

public:
    explicit ScoreChart(QWidget* parent = nullptr);
    void setScores(std::vector<double> scores);
};

} // namespace kelvo
