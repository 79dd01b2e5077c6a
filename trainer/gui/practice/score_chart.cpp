// The score of each callsign drill attempt over time.
#include "gui/practice/score_chart.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// Puts a list of scores into a sentence, table rows and a chart, rounding with std::lround so that
// the three agree. The chart leaves the rest to AccuracyChart and works out only the scale, which
// setScores() sets before it moves the scores into the base class.
std::string Whole(double value) {
    return std::to_string(std::lround(value));
}

QString ScoreTick(double value) {
    return QString::number(std::lround(value));
}

} // namespace

std::string ScoresSummary(const std::vector<double>& scores) {
    if (scores.empty())
        return "No attempts yet";
    if (scores.size() == 1)
        return "Score over 1 attempt: " + Whole(scores.front());
    return "Score over " + std::to_string(scores.size()) + " attempts: last " +
           Whole(scores.back()) + ", best " +
           Whole(*std::max_element(scores.begin(), scores.end()));
}

std::vector<TableRow> ScoreRows(const std::vector<double>& scores) {
    std::vector<TableRow> rows;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const std::string attempt = std::to_string(i + 1);
        // The attempt's number, counted from 1, fills the first two fields, so a first score of
        // 1234 gives 1, 1, 1234.
        rows.push_back({attempt, attempt, Whole(scores[i])});
    }
    return rows;
}

ScoreChart::ScoreChart(QWidget* parent)
    : AccuracyChart(parent, QStringLiteral("Score of each attempt")) {
    setObjectName(QStringLiteral("ScoreChart"));
    setEmptyText(QStringLiteral("No attempts yet"));
    setMeasure("Score", false);
    setScores({});
}

void ScoreChart::setScores(std::vector<double> scores) {
    // Four or five grid lines at a step of 1, 2 or 5 times a power of ten.
    const double best = scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
    // A best below 100 counts as 100, which also keeps zero out of the logarithm. A best of 700
    // gives rough 175 and power 100; 1 x 100 is too small, so the step is 200.
    const double rough = std::max(best, 100.0) / 4;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) {
            step = factor * power;
            break;
        }
    // The top is the best rounded up to a whole step: 700 at a step of 200 gives 800. Taking at
    // least 1 leaves an empty chart one step high, from 0 to 50, instead of flat.
    setScale({0, std::ceil(std::max(best, 1.0) / step) * step, step, &ScoreTick});
    setRuns(std::move(scores));
}

} // namespace kelvo
