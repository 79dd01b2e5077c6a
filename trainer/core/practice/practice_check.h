// The check of a copy: each group aligned with what was sent, and the score.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

enum class Mark { Right, Wrong, Missed, Extra };

struct MarkedCharacter {
    Mark mark;
    char32_t sent;   // 0 for an extra character
    char32_t copied; // 0 for a missed one

    bool operator==(const MarkedCharacter&) const = default;
};

// The fewest edits that turn the sent group into the copied one, as marks in the order
// of the sent group. Letters compare as HeardAs() has them.
std::vector<MarkedCharacter> AlignGroup(std::u32string_view sent, std::u32string_view copied);

// A mark as text, readable without colour: right "A", wrong "B/A" (copied B, sent A),
// missed "[A]", extra "+B"; a blank shows as "␣".
std::u32string MarkText(const MarkedCharacter& mark);
// A character as a mark shows it: a blank as "␣", so it can be seen.
char32_t ShownCharacter(char32_t c);

// A stretch of the check between two blanks, of what was sent or of the copy.
struct CheckedGroup {
    std::u32string sent; // the sent characters it holds; empty for a group only copied
    std::u32string copied;
    std::vector<MarkedCharacter> marks;
    // The blank that ends it: Right when it was sent and copied (or when the group is the
    // last), Missed when the copy runs on into the next group, Extra when the copy has a
    // blank inside what was sent as one group. A blank missed or added together with a
    // whole group is that group's error and counts as Right here.
    Mark blankAfter = Mark::Right;
};

struct CharacterScore {
    char32_t character;
    int sent = 0;
    int errors = 0; // wrong or missed
};

struct PracticeResult {
    std::vector<CheckedGroup> groups;
    int sentCount = 0;
    int correctCount = 0;
    int extraCount = 0;  // characters copied that were not sent
    int blankErrors = 0; // groups run together or split: the Missed and Extra blankAfter
    std::vector<CharacterScore> characters; // every character sent, in order of first sending

    // Every mistake counts once: right ÷ (sent + extra characters + blank errors), 0 to 1;
    // 0 when nothing was sent or copied.
    double accuracy() const;
    // The characters with errors, most first (then by error rate, then first sent), at
    // most n of them.
    std::vector<CharacterScore> mostMissed(std::size_t n) const;
};

// The groups of a text: what stands between blanks and line breaks.
std::vector<std::u32string> SplitGroups(std::u32string_view text);

// Aligns the copy with the sent groups character by character, the blanks between groups
// included, by the fewest edits: a group left out or added costs its characters and puts
// no later group out of step, and two groups run together or one split in two costs one
// blank. The copy's blanks and line breaks count as single blanks.
PracticeResult CheckCopy(const std::vector<std::u32string>& sentGroups, std::u32string_view copy);

// Correct characters per minute over the seconds the run sounded; 0 for no time.
double CopiedPerMinute(int correct, double seconds);

} // namespace kelvo
