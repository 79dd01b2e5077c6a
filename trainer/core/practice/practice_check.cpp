// The check of a copy: each group aligned with what was sent, and the score.
#include "practice/practice_check.h"

#include "practice/practice_lessons.h"

#include <algorithm>
#include <cstdint>

namespace kelvo {

namespace {

// The most cells of the alignment's table, one byte each: a copy longer than the table
// allows (pasted text, not copied by ear) is aligned up to there and the rest counts as
// extra.
constexpr std::size_t kMostCells = std::size_t{1} << 22;

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0' ||
           c == U'\u2028' || c == U'\u2029';
}

// One step of an alignment: a sent character paired with a copied one (right or wrong),
// a sent one missed, or a copied one added.
struct Step {
    // One byte per kind, because the alignment table stores one for each cell and kMostCells
    // counts on that size.
    enum Kind : std::uint8_t { Pair, Miss, Add } kind;
    char32_t sent;
    char32_t copied;
};

// The fewest edits that turn `sent` into `copied`. A blank pairs only with a blank, so a
// blank is never taken for a character; of equal ways, a change is preferred to a miss
// plus an extra.
std::vector<Step> Align(std::u32string_view sent, std::u32string_view copied) {
    const std::size_t n = sent.size(), m = copied.size();
    auto pairCost = [&](std::size_t i, std::size_t j) -> int {
        // Only the plain space is a blank here; CheckCopy has already turned every other kind into
        // it through SplitGroups and Joined.
        const bool blank = sent[i] == U' ', copiedBlank = copied[j] == U' ';
        if (blank != copiedBlank)
            return -1; // no pair
        return blank || HeardAs(sent[i]) == HeardAs(copied[j]) ? 0 : 1;
    };
    // The whole table of steps is kept, row by row, for the walk back at the end. The costs need
    // only the row above and the current one.
    std::vector<Step::Kind> way((n + 1) * (m + 1), Step::Pair);
    std::vector<int> above(m + 1), row(m + 1);
    for (std::size_t j = 0; j <= m; ++j) {
        // With nothing sent yet, the first j copied characters can only be extras, at a cost of j.
        above[j] = static_cast<int>(j);
        way[j] = Step::Add;
    }
    for (std::size_t i = 1; i <= n; ++i) {
        // With nothing copied yet, the first i sent characters can only be missed.
        row[0] = static_cast<int>(i);
        way[i * (m + 1)] = Step::Miss;
        for (std::size_t j = 1; j <= m; ++j) {
            int best = above[j] + 1;
            Step::Kind kind = Step::Miss;
            if (row[j - 1] + 1 < best) {
                best = row[j - 1] + 1;
                kind = Step::Add;
            }
            // The <= lets a pair win a tie. Sent "AB" and copied "BC" cost 2 either as two changes
            // or as a miss, a match and an extra; the last cell takes the pair, so both characters
            // are marked wrong.
            if (const int change = pairCost(i - 1, j - 1);
                change >= 0 && above[j - 1] + change <= best) {
                best = above[j - 1] + change;
                kind = Step::Pair;
            }
            row[j] = best;
            way[i * (m + 1) + j] = kind;
        }
        // The finished row becomes the one above; the other is overwritten from its first cell in
        // the next round, so its old costs do no harm.
        std::swap(above, row);
    }
    std::vector<Step> steps;
    std::size_t i = n, j = m;
    // Walks from the last cell back to the first, so the steps come out last first and are
    // reversed below. The top row holds only Add and the left column only Miss, which keeps both
    // indexes from going below zero.
    while (i > 0 || j > 0) {
        switch (way[i * (m + 1) + j]) {
        case Step::Pair:
            --i, --j;
            steps.push_back({Step::Pair, sent[i], copied[j]});
            break;
        case Step::Miss:
            --i;
            steps.push_back({Step::Miss, sent[i], 0});
            break;
        case Step::Add:
            --j;
            steps.push_back({Step::Add, 0, copied[j]});
            break;
        }
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

MarkedCharacter MarkOf(const Step& step) {
    switch (step.kind) {
    case Step::Pair:
        return {HeardAs(step.sent) == HeardAs(step.copied) ? Mark::Right : Mark::Wrong, step.sent,
                step.copied};
    case Step::Miss:
        return {Mark::Missed, step.sent, 0};
    case Step::Add:
        break;
    }
    return {Mark::Extra, 0, step.copied};
}

std::u32string Joined(const std::vector<std::u32string>& groups) {
    std::u32string text;
    for (const std::u32string& group : groups) {
        // Skipping empty groups keeps two blanks from standing side by side, and none begins or
        // ends the text.
        if (group.empty())
            continue;
        if (!text.empty())
            text += U' ';
        text += group;
    }
    return text;
}

bool HoldsCopied(const CheckedGroup& group) {
    return !group.copied.empty();
}

bool HoldsSent(const CheckedGroup& group) {
    return !group.sent.empty();
}

} // namespace

std::vector<MarkedCharacter> AlignGroup(std::u32string_view sent, std::u32string_view copied) {
    std::vector<MarkedCharacter> marks;
    for (const Step& step : Align(sent, copied))
        marks.push_back(MarkOf(step));
    return marks;
}

std::vector<std::u32string> SplitGroups(std::u32string_view copy) {
    std::vector<std::u32string> groups;
    std::u32string group;
    for (char32_t c : copy) {
        if (!IsBlank(c)) {
            group += c;
        } else if (!group.empty()) {
            groups.push_back(std::move(group));
            // A moved-from string has no promised content, so it is cleared before the next group
            // is gathered.
            group.clear();
        }
    }
    if (!group.empty())
        groups.push_back(std::move(group));
    return groups;
}

char32_t ShownCharacter(char32_t c) {
    return c == U' ' ? U'\u2423' : c;
}

std::u32string MarkText(const MarkedCharacter& mark) {
    switch (mark.mark) {
    case Mark::Right:
        return {ShownCharacter(mark.sent)};
    case Mark::Wrong:
        return {ShownCharacter(mark.copied), U'/', ShownCharacter(mark.sent)};
    case Mark::Missed:
        return {U'[', ShownCharacter(mark.sent), U']'};
    case Mark::Extra:
        break;
    }
    return {U'+', ShownCharacter(mark.copied)};
}

double PracticeResult::accuracy() const {
    // With 10 sent, 8 of them right, 1 extra and 1 blank error, the result is 8 / 12, about 0.67.
    const int counted = sentCount + extraCount + blankErrors;
    return counted > 0 ? static_cast<double>(correctCount) / counted : 0.0;
}

std::vector<CharacterScore> PracticeResult::mostMissed(std::size_t n) const {
    std::vector<CharacterScore> missed;
    std::copy_if(characters.begin(), characters.end(), std::back_inserter(missed),
                 [](const CharacterScore& s) { return s.errors > 0; });
    std::stable_sort(missed.begin(), missed.end(), [](const auto& a, const auto& b) {
        if (a.errors != b.errors)
            return a.errors > b.errors;
        // Compares the error rates by cross-multiplying, without division: 2 errors in 4 sent go
        // before 2 in 10, as 2 * 10 > 2 * 4. Full ties keep the order of first sending, thanks to
        // the stable sort.
        return static_cast<long>(a.errors) * b.sent > static_cast<long>(b.errors) * a.sent;
    });
    if (missed.size() > n)
        missed.resize(n);
    return missed;
}

// Aligns the two texts whole, blanks included, and only then cuts the steps into groups; aligning
// group by group would let one lost group shift all that follow.
PracticeResult CheckCopy(const std::vector<std::u32string>& sentGroups, std::u32string_view copy) {
    const std::u32string sent = Joined(sentGroups);
    const std::u32string copied = Joined(SplitGroups(copy));
    // Limits the columns so that the table stays near kMostCells: with 999 characters sent, the
    // first 4194 copied ones are aligned. The division cannot be by zero, even with nothing sent.
    const std::size_t aligned = std::min(copied.size(), kMostCells / (sent.size() + 1));
    std::vector<Step> steps = Align(sent, std::u32string_view(copied).substr(0, aligned));
    for (std::size_t j = aligned; j < copied.size(); ++j)
        steps.push_back({Step::Add, 0, copied[j]});

    // Cut at every blank, sent or copied; how each cut was copied is kept beside it.
    PracticeResult result;
    std::vector<Mark> cuts;
    CheckedGroup group;
    for (const Step& step : steps) {
        // A blank never pairs with a character, so a blank on either side means that the step is a
        // cut and not a mark.
        if (step.sent == U' ' || step.copied == U' ') {
            // A cut with no marks before it is dropped together with its kind, so that cuts[k]
            // always belongs to the end of groups[k].
            if (group.marks.empty())
                continue;
            result.groups.push_back(std::move(group));
            group = {};
            cuts.push_back(step.kind == Step::Pair   ? Mark::Right
                           : step.kind == Step::Miss ? Mark::Missed
                                                     : Mark::Extra);
            continue;
        }
        const MarkedCharacter mark = MarkOf(step);
        group.marks.push_back(mark);
        if (mark.sent)
            group.sent += mark.sent;
        if (mark.copied)
            group.copied += mark.copied;
    }
    // Neither joined text ends in a blank, so the last group is still open here and has no cut of
    // its own.
    if (!group.marks.empty())
        result.groups.push_back(std::move(group));

    // Groups run together count one blank when both were copied; a group split in two,
    // when both parts were sent.
    for (std::size_t k = 0; k + 1 < result.groups.size(); ++k) {
        const CheckedGroup &before = result.groups[k], &after = result.groups[k + 1];
        // Sent "AB CD" and copied "ABCD" is one blank error, as both parts were copied. Copied as
        // "AB" alone, the blank goes missing with "CD", which already costs two missed characters,
        // so the blank is not counted again.
        const bool counts =
            (cuts[k] == Mark::Missed && HoldsCopied(before) && HoldsCopied(after)) ||
            (cuts[k] == Mark::Extra && HoldsSent(before) && HoldsSent(after));
        if (counts) {
            result.groups[k].blankAfter = cuts[k];
            ++result.blankErrors;
        }
    }

    for (const CheckedGroup& checked : result.groups)
        for (const MarkedCharacter& mark : checked.marks) {
            // An extra has no sent character to be scored under, so it only enters the total.
            // Blanks never became marks and are counted in neither sum.
            if (mark.mark == Mark::Extra) {
                ++result.extraCount;
                continue;
            }
            // Scores are kept by the exact character sent, not by HeardAs; a new one goes at the
            // end, which gives the order of first sending that mostMissed relies on for ties.
            auto score = std::find_if(result.characters.begin(), result.characters.end(),
                                      [&](const auto& s) { return s.character == mark.sent; });
            if (score == result.characters.end())
                score = result.characters.insert(result.characters.end(), {mark.sent});
            ++score->sent;
            ++result.sentCount;
            if (mark.mark == Mark::Right)
                ++result.correctCount;
            else
                ++score->errors;
        }
    return result;
}

double CopiedPerMinute(int correct, double seconds) {
    return seconds > 0 ? correct * 60.0 / seconds : 0.0;
}

} // namespace kelvo
