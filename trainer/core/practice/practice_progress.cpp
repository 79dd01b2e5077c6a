// What the progress charts show, and their axes, worked out apart from any painting.
#include "practice/practice_progress.h"

#include "practice/practice_check.h"
#include "practice/practice_draw.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

// Compares the whole selection, so Lat lesson 3 and Lat lesson 4 are separate series. Conditions
// are not looked at: ladder and noisy runs count like clean ones.
std::vector<double> AccuracyOverRuns(const std::vector<PracticeRecord>& history,
                                     const PracticeSelection& selection) {
    std::vector<double> series;
    for (const PracticeRecord& record : history)
        if (record.selection == selection)
            series.push_back(record.accuracy);
    return series;
}

std::vector<CharacterAccuracy> AccuracyPerCharacter(const std::vector<PracticeRecord>& history,
                                                    const PracticeSelection& selection) {
    const std::u32string characters = SelectionCharacters(selection);
    // The counts run parallel to characters, index by index. The lesson is not passed on, only the
    // set and the source.
    const auto [sent, errors] = RecentCounts(history, selection.set, selection.source, characters);
    std::vector<CharacterAccuracy> result;
    // With 8 sent and 2 errors the accuracy is 75; a character never sent gets no value, which
    // also avoids dividing by zero.
    for (std::size_t i = 0; i < characters.size(); ++i)
        result.push_back({characters[i], sent[i] > 0 ? std::optional<double>(
                                                           100.0 * (sent[i] - errors[i]) / sent[i])
                                                     : std::nullopt});
    return result;
}

std::optional<int> SuggestedLesson(const std::vector<PracticeRecord>& history,
                                   const PracticeSelection& selection) {
    // Lesson 0 is the whole set, and QSO selections have it too, so neither leads anywhere; nor
    // does the last lesson.
    if (selection.lesson <= 0 || selection.lesson >= LastLesson(selection.set))
        return std::nullopt;
    const std::vector<double> runs = AccuracyOverRuns(history, selection);
    // The size test must come first, as end() - 3 needs three runs.
    if (runs.size() < 3 ||
        !std::all_of(runs.end() - 3, runs.end(), [](double a) { return a >= kLessonPassed; }))
        return std::nullopt;
    return selection.lesson + 1;
}

// For a largest value of 37 and 5 ticks the rough step is 7.4, the step 10, and the ticks 0, 10,
// 20, 30 and 40.
Axis NiceAxis(double largest, int maxTicks, double leastStep) {
    Axis axis;
    maxTicks = std::max(maxTicks, 1);
    if (!(largest > 0))
        largest = 1;
    const double rough = std::max(largest / maxTicks, leastStep);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        axis.step = factor * power;
        // The tolerance keeps rounding error from pushing an exact fit up to the next factor.
        if (axis.step >= rough * (1 - 1e-9))
            break;
    }
    const auto count = static_cast<int>(std::ceil(largest / axis.step - 1e-9));
    axis.top = count * axis.step;
    // Multiplying instead of adding up keeps errors from growing, and makes the last tick equal
    // top.
    for (int i = 0; i <= count; ++i)
        axis.ticks.push_back(i * axis.step);
    return axis;
}

} // namespace kelvo
