// The copy practice in words, for screen readers: a checked copy, and what the progress
// charts show, as a summary and as the rows of a table.
#pragma once

#include "practice/practice_check.h"
#include "practice/practice_progress.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// "90%"
std::string PercentText(double percent);

// "Accuracy over 12 runs: last 90%, best 96%". For a measure where less is better (a
// timing spread) the best is the lowest.
std::string RunsSummary(const std::vector<double>& values, std::string_view measure = "Accuracy",
                        bool lowerIsBetter = false);
// "Accuracy per character: weakest Q 40%, K 55%, L 60%; best E 100%; 3 not heard yet".
std::string CharactersSummary(const std::vector<CharacterAccuracy>& characters);

struct TableRow {
    std::string label;       // as the table shows it: "3", "Q", ","
    std::string spokenLabel; // as speech reads it best: "comma"
    std::string value;       // "90%", or "not heard yet"
};
std::vector<TableRow> RunRows(const std::vector<double>& accuracy);
std::vector<TableRow> CharacterRows(const std::vector<CharacterAccuracy>& characters);

// The S/N of the ladder runs: "S/N over 8 ladder runs: last +2 dB, lowest -3 dB" (the
// lowest is the best), and its rows, "+2 dB".
std::string SnrRunsSummary(const std::vector<double>& snrDb);
std::vector<TableRow> SnrRows(const std::vector<double>& snrDb);

// The S/N of a run after its score: "At S/N +4 dB in 2500 Hz.", and as speech says it
// best: "At a signal-to-noise ratio of plus 4 decibels in 2500 hertz."
std::string SnrScoreText(int snrDb);
std::string SnrScoreSpoken(int snrDb);

// Group by group, what went wrong: "Group 1 KMR: all right. Group 2 AB: B missed."
std::string ResultInWords(const PracticeResult& result);

} // namespace kelvo
