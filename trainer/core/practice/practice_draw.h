// Drawing the groups of a practice run: uniformly, or weighted towards weak characters; or
// the words of a QSO.
#pragma once

#include "practice/practice_history.h"

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace kelvo {

// How many of the latest runs of a set the weights look at.
inline constexpr std::size_t kRecentRuns = 20;

// How often each character of `characters` was sent, and wrong or missed, in the latest
// runs of the set from the source: QSO texts and groups are counted apart, as the
// characters of words are heard differently from random ones.
struct CharacterCounts {
    std::vector<int> sent;
    std::vector<int> errors;
};
CharacterCounts RecentCounts(const std::vector<PracticeRecord>& history, PracticeSet set,
                             PracticeSource source, std::u32string_view characters);

// A weight per character of `characters` from the latest group runs of the set: its error rate
// (wrong or missed over sent) counted with one error in two sendings more, so a
// character not yet heard counts as half wrong; never below kLeastWeight, so a
// character once learnt still comes up.
inline constexpr double kLeastWeight = 0.05;
std::vector<double> CharacterWeights(const std::vector<PracticeRecord>& history, PracticeSet set,
                                     std::u32string_view characters);

// Its own generator, so the main window's training sequence stays as it is.
class PracticeDraw {
public:
    explicit PracticeDraw(std::uint32_t seed) : engine_(seed) {}

    // Groups of `length` characters; uniform when weights is empty.
    std::vector<std::u32string> Groups(std::u32string_view characters,
                                       std::span<const double> weights, int groups, int length);

private:
    std::mt19937 engine_;
};

// What a run of the selection sounds, group by group: `count` groups of five drawn from
// its characters (weighted when weights are given), or the first `count` words of a QSO.
// The same seed gives the same run.
std::vector<std::u32string> DrawRun(const PracticeSelection& selection, std::uint32_t seed,
                                    int count, std::span<const double> weights = {});

} // namespace kelvo
