// The S/N ladder: runs that find the weakest signal the learner still copies. After a run
// copied well the next is weaker, after one copied badly stronger; where it settles is the
// learner's threshold.
#pragma once

#include "practice/practice_history.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr int kLadderStepDb = 2;
inline constexpr double kLadderPassed = 90.0; // percent
inline constexpr std::size_t kThresholdRuns = 6;

// The S/N after a ladder run at snrDb: a step lower when it was copied at kLadderPassed or
// better, else a step higher; within the S/N range.
int NextLadderSnr(int snrDb, double accuracy);

// The last ladder run of the selection, if any.
const PracticeRecord* LastLadderRun(const std::vector<PracticeRecord>& history,
                                    const PracticeSelection& selection);

// The S/N of the selection's next ladder run: after its last ladder run, or `start` (held
// to the range) when it has none.
int LadderSnr(const std::vector<PracticeRecord>& history, const PracticeSelection& selection,
              int start);

// The S/N of every ladder run of the selection, oldest first.
std::vector<double> SnrOverLadderRuns(const std::vector<PracticeRecord>& history,
                                      const PracticeSelection& selection);

// The learner's threshold: the mean S/N of the selection's last kThresholdRuns ladder runs
// (or of as many as there are), and how many that was; nothing without ladder runs.
struct SnrThreshold {
    double snrDb = 0;
    std::size_t runs = 0;
};
std::optional<SnrThreshold> LadderThreshold(const std::vector<PracticeRecord>& history,
                                            const PracticeSelection& selection);

// "S/N threshold: about +4 dB in 2500 Hz (the last 6 ladder runs)."
std::string ThresholdText(const SnrThreshold& threshold);

} // namespace kelvo
