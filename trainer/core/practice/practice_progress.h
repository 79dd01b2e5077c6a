// What the progress charts show, and their axes, worked out apart from any painting.
#pragma once

#include "practice/practice_history.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// Accuracy in percent of every recorded run of the selection, oldest first.
std::vector<double> AccuracyOverRuns(const std::vector<PracticeRecord>& history,
                                     const PracticeSelection& selection);

// Accuracy in percent per character of the selection over the latest runs of its set;
// nothing for a character not sent in them.
struct CharacterAccuracy {
    char32_t character;
    std::optional<double> accuracy;
};
std::vector<CharacterAccuracy> AccuracyPerCharacter(const std::vector<PracticeRecord>& history,
                                                    const PracticeSelection& selection);

// The lesson to go on with when the last three runs of the selection's lesson all
// reached 90 percent and a further lesson exists.
inline constexpr double kLessonPassed = 90.0;
std::optional<int> SuggestedLesson(const std::vector<PracticeRecord>& history,
                                   const PracticeSelection& selection);

// An axis from 0: its top, a round step of 1, 2 or 5 times a power of ten and at least
// leastStep (1 for counts such as runs, which are whole), and the values of its ticks, at
// most maxTicks + 1 of them, 0 included.
struct Axis {
    double top = 1;
    double step = 1;
    std::vector<double> ticks;
};
Axis NiceAxis(double largest, int maxTicks, double leastStep = 0);

} // namespace kelvo
