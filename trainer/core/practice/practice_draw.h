// Drawing the groups of a practice run: uniformly, or weighted towards weak characters.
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
// runs of the set.
struct CharacterCounts {
    std::vector<int> sent;
    std::vector<int> errors;
};
CharacterCounts RecentCounts(const std::vector<PracticeRecord>& history, PracticeSet set,
                             std::u32string_view characters);

// A weight per character of `characters` from the latest runs of the set: its error rate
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

} // namespace kelvo
