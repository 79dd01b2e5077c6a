// The check of a copy: each group aligned with what was sent, and the score.
#include "practice_check.h"

#include "practice_lessons.h"

#include <algorithm>

namespace kelvo {

namespace {

// Edit distances of every prefix pair: d[i][j] for sent[0..i) and copied[0..j).
std::vector<std::vector<int>> Distances(std::u32string_view sent, std::u32string_view copied) {
    // The extra row and column stand for the empty prefix, so the loops below can look one step
    // back without a special case for the first character.
    std::vector<std::vector<int>> d(sent.size() + 1, std::vector<int>(copied.size() + 1));
    // Against an empty copy each sent character is a miss, so the distance is the prefix length;
    // the first row does the same for extras.
    for (std::size_t i = 0; i <= sent.size(); ++i)
        d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= copied.size(); ++j)
        d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= sent.size(); ++i)
        for (std::size_t j = 1; j <= copied.size(); ++j) {
            // Compared through HeardAs(), as in AlignGroup(). Both must use the same comparison,
            // or the walk back would not find the steps this table was built from.
            const int change = HeardAs(sent[i - 1]) == HeardAs(copied[j - 1]) ? 0 : 1;
            // The three candidates are a match or change, a miss and an extra. For sent "AB" and
            // copied "B", d[2][1] is min(1 + 0, 1 + 1, 2 + 1) = 1: the B matches and the A is
            // missed.
            d[i][j] = std::min({d[i - 1][j - 1] + change, d[i - 1][j] + 1, d[i][j - 1] + 1});
        }
    return d;
}

int EditDistance(std::u32string_view sent, std::u32string_view copied) {
    return Distances(sent, copied)[sent.size()][copied.size()];
}

// Only the characters listed here part groups; another Unicode space would count as a copied
// character.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0' ||
           c == U'\u2028' || c == U'\u2029';
}

} // namespace

// Fills the distance table, then retraces from its last corner a path that explains each cell's
// value. The marks other than Right therefore number exactly the edit distance. An empty side
// gives only misses or only extras.
std::vector<MarkedCharacter> AlignGroup(std::u32string_view sent, std::u32string_view copied) {
    const auto d = Distances(sent, copied);
    std::vector<MarkedCharacter> marks;
    std::size_t i = sent.size(), j = copied.size();
    // Walked back from the end; a change is preferred to a miss plus an extra.
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0) {
            const bool same = HeardAs(sent[i - 1]) == HeardAs(copied[j - 1]);
            if (d[i][j] == d[i - 1][j - 1] + (same ? 0 : 1)) {
                marks.push_back({same ? Mark::Right : Mark::Wrong, sent[i - 1], copied[j - 1]});
                --i, --j;
                continue;
            }
        }
        // With j at 0 this always holds, because d[i][0] is i. The else branch is thus reached
        // only with j above 0, which keeps copied[j - 1] in range.
        if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            marks.push_back({Mark::Missed, sent[i - 1], 0});
            --i;
        } else {
            marks.push_back({Mark::Extra, 0, copied[j - 1]});
            --j;
        }
    }
    // The walk collected the marks last to first.
    std::reverse(marks.begin(), marks.end());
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
            // A moved-from string has an unspecified value, so it is cleared before the next group
            // is gathered.
            group.clear();
        }
    }
    // The last group has no blank after it when the text ends in a character.
    if (!group.empty())
        groups.push_back(std::move(group));
    return groups;
}

std::u32string MarkText(const MarkedCharacter& mark) {
    switch (mark.mark) {
    case Mark::Right:
        return {mark.sent};
    case Mark::Wrong:
        return {mark.copied, U'/', mark.sent};
    case Mark::Missed:
        return {U'[', mark.sent, U']'};
    case Mark::Extra:
        break;
    }
    return {U'+', mark.copied};
}

double PracticeResult::accuracy() const {
    return sentCount > 0 ? static_cast<double>(correctCount) / sentCount : 0.0;
}

std::vector<CharacterScore> PracticeResult::mostMissed(std::size_t n) const {
    std::vector<CharacterScore> missed;
    std::copy_if(characters.begin(), characters.end(), std::back_inserter(missed),
                 [](const CharacterScore& s) { return s.errors > 0; });
    // The sort must be stable: the characters arrive in order of first sending, and full ties keep
    // that order.
    std::stable_sort(missed.begin(), missed.end(), [](const auto& a, const auto& b) {
        if (a.errors != b.errors)
            return a.errors > b.errors;
        // Compares the error rates by cross-multiplying, without a division. 2 errors in 4 against
        // 2 in 10 gives 2 * 10 > 2 * 4, so the first comes earlier.
        return static_cast<long>(a.errors) * b.sent > static_cast<long>(b.errors) * a.sent;
    });
    if (missed.size() > n)
        missed.resize(n);
    return missed;
}

PracticeResult CheckCopy(const std::vector<std::u32string>& sentGroups, std::u32string_view copy) {
    const std::vector<std::u32string> copied = SplitGroups(copy);
    const std::size_t n = sentGroups.size(), m = copied.size();

    // The same alignment one level up: a sent group is copied (at the cost of its
    // edits), left out, or a copied group stands for nothing sent.
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1));
    // Kept apart from the running costs because the walk back needs each pair's own distance
    // again.
    std::vector<std::vector<int>> pair(n, std::vector<int>(m));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j)
            pair[i][j] = EditDistance(sentGroups[i], copied[j]);
    // Leaving out a group costs its length, the same as missing each of its characters.
    for (std::size_t i = 1; i <= n; ++i)
        cost[i][0] = cost[i - 1][0] + static_cast<int>(sentGroups[i - 1].size());
    for (std::size_t j = 1; j <= m; ++j)
        cost[0][j] = cost[0][j - 1] + static_cast<int>(copied[j - 1].size());
    // For sent "AB", "CD" and copied "CD", cost[2][1] is min(2 + 0, 2 + 2, 4 + 2) = 2: "AB" is
    // left out and "CD" pairs cleanly.
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            cost[i][j] = std::min({cost[i - 1][j - 1] + pair[i - 1][j - 1],
                                   cost[i - 1][j] + static_cast<int>(sentGroups[i - 1].size()),
                                   cost[i][j - 1] + static_cast<int>(copied[j - 1].size())});

    PracticeResult result;
    std::size_t i = n, j = m;
    while (i > 0 || j > 0) {
        CheckedGroup group;
        // Pairing is tried first, so it wins ties. With "AB" sent twice and copied once, the later
        // "AB" is paired and the earlier one is marked missed.
        if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + pair[i - 1][j - 1]) {
            group.sent = sentGroups[--i];
            group.copied = copied[--j];
        } else if (i > 0 &&
                   cost[i][j] == cost[i - 1][j] + static_cast<int>(sentGroups[i - 1].size())) {
            group.sent = sentGroups[--i];
        } else {
            group.copied = copied[--j];
        }
        // A group without a partner has an empty other side, so its characters all come out as
        // missed or extra.
        group.marks = AlignGroup(group.sent, group.copied);
        result.groups.push_back(std::move(group));
    }
    std::reverse(result.groups.begin(), result.groups.end());

    for (const CheckedGroup& group : result.groups)
        for (const MarkedCharacter& mark : group.marks) {
            // An extra has no sent character to be scored under, so it lowers neither the accuracy
            // nor any character's score.
            if (mark.mark == Mark::Extra)
                continue;
            auto score = std::find_if(result.characters.begin(), result.characters.end(),
                                      [&](const auto& s) { return s.character == mark.sent; });
            // The iterator is taken from insert(), since growing the vector can invalidate the old
            // one. Appending keeps the order of first sending.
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

// 50 correct in 120 seconds give 50 * 60.0 / 120 = 25 a minute. A zero or negative time gives 0
// instead of a division.
double CopiedPerMinute(int correct, double seconds) {
    return seconds > 0 ? correct * 60.0 / seconds : 0.0;
}

} // namespace kelvo
