// Drawing the groups of a practice run: uniformly, or weighted towards weak characters; or
// the words of a QSO.
#include "practice/practice_draw.h"

#include "practice/practice_check.h"
#include "practice/qso_text.h"

#include <algorithm>

namespace kelvo {

// Chooses what a practice run will sound, from past results or from a seed alone. RecentCounts
// checks the stored copies of the latest matching runs again, CharacterWeights turns those counts
// into weights, and PracticeDraw draws characters by them. DrawRun takes weights from its caller
// and does not read the history itself.
CharacterCounts RecentCounts(const std::vector<PracticeRecord>& history, PracticeSet set,
                             PracticeSource source, std::u32string_view characters) {
    CharacterCounts counts{std::vector<int>(characters.size()),
                           std::vector<int>(characters.size())};
    std::size_t runs = 0;
    for (auto record = history.rbegin(); record != history.rend() && runs < kRecentRuns; ++record) {
        if (record->selection.set != set || record->selection.source != source)
            continue;
        // Counted only after the filter, so runs of another set or source do not use up the
        // kRecentRuns places.
        ++runs;
        for (const CharacterScore& score :
             CheckCopy(SentGroups(*record), record->copied).characters) {
            // Characters outside the given list are ignored, so an old run with other characters
            // still counts for those it shares.
            if (const std::size_t i = characters.find(score.character);
                i != std::u32string_view::npos) {
                counts.sent[i] += score.sent;
                counts.errors[i] += score.errors;
            }
        }
    }
    return counts;
}

std::vector<double> CharacterWeights(const std::vector<PracticeRecord>& history, PracticeSet set,
                                     std::u32string_view characters) {
    const CharacterCounts counts = RecentCounts(history, set, PracticeSource::Groups, characters);
    std::vector<double> weights(characters.size());
    // 3 errors in 10 sendings weigh 4 / 12, about 0.33; a character never sent weighs 1 / 2; none
    // in 38 would give 0.025 and is raised to 0.05.
    for (std::size_t i = 0; i < characters.size(); ++i)
        weights[i] = std::max(kLeastWeight, (counts.errors[i] + 1.0) / (counts.sent[i] + 2.0));
    return weights;
}

std::vector<std::u32string> PracticeDraw::Groups(std::u32string_view characters,
                                                 std::span<const double> weights, int groups,
                                                 int length) {
    std::vector<std::u32string> drawn;
    if (characters.empty())
        return drawn;
    std::discrete_distribution<std::size_t> weighted(weights.begin(), weights.end());
    // The upper bound is inclusive, and the early return for an empty list keeps the subtraction
    // from wrapping round.
    std::uniform_int_distribution<std::size_t> uniform(0, characters.size() - 1);
    // Weights match characters by index, so a list of any other length, not just an empty one,
    // falls back to the uniform draw.
    const bool useWeights = weights.size() == characters.size();
    for (int g = 0; g < groups; ++g) {
        std::u32string group;
        for (int k = 0; k < length; ++k)
            group += characters[useWeights ? weighted(engine_) : uniform(engine_)];
        drawn.push_back(std::move(group));
    }
    return drawn;
}

std::vector<std::u32string> DrawRun(const PracticeSelection& selection, std::uint32_t seed,
                                    int count, std::span<const double> weights) {
    // A QSO run takes its words from the generator and leaves the weights unused.
    if (selection.source == PracticeSource::Qso)
        return SplitGroups(QsoGenerator(seed).Words(count));
    return PracticeDraw(seed).Groups(SelectionCharacters(selection), weights, count,
                                     Training::kGroupLength);
}

} // namespace kelvo
