// The S/N ladder.
#include "practice/snr_ladder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelvo {

// An accuracy of exactly 90 counts as passed. From 4 dB, 90 percent leads to 2 dB and 89.9 percent
// to 6 dB, as far as the range allows; at either end of the range the value stays put.
int NextLadderSnr(int snrDb, double accuracy) {
    const int step = accuracy >= kLadderPassed ? -kLadderStepDb : kLadderStepDb;
    return std::clamp(snrDb + step, band::kMinSnrDb, band::kMaxSnrDb);
}

const PracticeRecord* LastLadderRun(const std::vector<PracticeRecord>& history,
                                    const PracticeSelection& selection) {
    // Searches from the back, as the history runs from oldest to newest. A run counts only if it
    // was a ladder run with the band on and the same selection.
    const auto last = std::find_if(history.rbegin(), history.rend(), [&](const PracticeRecord& r) {
        return r.ladder && r.band.on && r.selection == selection;
    });
    // The pointer leads into the caller's history and is good only until that vector changes.
    return last == history.rend() ? nullptr : &*last;
}

int LadderSnr(const std::vector<PracticeRecord>& history, const PracticeSelection& selection,
              int start) {
    if (const PracticeRecord* last = LastLadderRun(history, selection))
        return NextLadderSnr(last->band.snrDb, last->accuracy);
    return std::clamp(start, band::kMinSnrDb, band::kMaxSnrDb);
}

std::vector<double> SnrOverLadderRuns(const std::vector<PracticeRecord>& history,
                                      const PracticeSelection& selection) {
    std::vector<double> series;
    // The same three conditions as in LastLadderRun; the two have to agree, or the threshold would
    // rest on other runs than the next step does.
    for (const PracticeRecord& record : history)
        if (record.ladder && record.band.on && record.selection == selection)
            series.push_back(record.band.snrDb);
    return series;
}

std::optional<SnrThreshold> LadderThreshold(const std::vector<PracticeRecord>& history,
                                            const PracticeSelection& selection) {
    const std::vector<double> runs = SnrOverLadderRuns(history, selection);
    if (runs.empty())
        return std::nullopt;
    // At least 1, since the empty case has returned above, so the mean never divides by zero. Runs
    // at 8, 6 and 4 dB give 6 dB over 3 runs.
    const std::size_t n = std::min(runs.size(), kThresholdRuns);
    return SnrThreshold{
        std::accumulate(runs.end() - static_cast<std::ptrdiff_t>(n), runs.end(), 0.0) /
            static_cast<double>(n),
        n};
}

std::string ThresholdText(const SnrThreshold& threshold) {
    // LadderThreshold caps the count at kThresholdRuns, so a full count means that older runs may
    // have been left out; below it, the count covers every run.
    const std::string runs = threshold.runs >= kThresholdRuns
                                 ? "the last " + std::to_string(threshold.runs) + " ladder runs"
                             : threshold.runs == 1
                                 ? "the one ladder run so far"
                                 : "the " + std::to_string(threshold.runs) + " ladder runs so far";
    // Rounds to whole decibels, halves away from zero: 3.5 becomes 4 and -2.5 becomes -3.
    return "S/N threshold: about " +
           band::SnrInBandwidth(static_cast<int>(std::lround(threshold.snrDb))) + " (" + runs +
           ").";
}

} // namespace kelvo
