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
// missed "[A]", extra "+B".
std::u32string MarkText(const MarkedCharacter& mark);

struct CheckedGroup {
    std::u32string sent; // empty for a copied group that matches nothing sent
    std::u32string copied;
    std::vector<MarkedCharacter> marks;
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
    std::vector<CharacterScore> characters; // every character sent, in order of first sending

    // Correct characters over sent characters, 0 to 1; 0 when nothing was sent.
    double accuracy() const;
    // The characters with errors, most first (then by error rate, then first sent), at
    // most n of them.
    std::vector<CharacterScore> mostMissed(std::size_t n) const;
};

// The groups of a text: what stands between blanks and line breaks.
std::vector<std::u32string> SplitGroups(std::u32string_view text);

// Splits the copy into groups at blanks and line breaks and pairs them with the sent
// groups by the fewest character edits, so one group left out or one added does not put
// every later group out of step.
PracticeResult CheckCopy(const std::vector<std::u32string>& sentGroups, std::u32string_view copy);

// Correct characters per minute over the seconds the run sounded; 0 for no time.
double CopiedPerMinute(int correct, double seconds);

} // namespace kelvo
