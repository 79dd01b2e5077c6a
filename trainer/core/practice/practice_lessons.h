// What copy practice draws from: the three character sets and the lessons of a course.
#pragma once

#include "code/code_book.h"
#include "transmission/training.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// The same characters as the three training kinds.
using PracticeSet = TrainingKind;

// All the characters of a set, in the order lessons bring them in. Latin follows the
// customary Koch order; digits and Russian start with the signs that differ most.
std::u32string_view LessonOrder(PracticeSet set);

// Lesson n practises the first n + 1 characters of the set's order; no lesson means
// the whole set.
struct PracticeSelection {
    PracticeSet set = PracticeSet::Lat;
    int lesson = 0; // 0: the whole set; 1 .. LastLesson(set)

    bool operator==(const PracticeSelection&) const = default;
};

int LastLesson(PracticeSet set);
std::u32string SelectionCharacters(const PracticeSelection& selection);

// "Num", "Lat", "Rus", or "Lat lesson 3": how records and the window name a selection.
std::string SelectionName(const PracticeSelection& selection);
std::optional<PracticeSelection> ParseSelection(std::string_view name);
std::string_view SetName(PracticeSet set);

// The layout and sign the main window sounds for a character of the set (capital
// letters); nothing for a character outside it.
Layout SetLayout(PracticeSet set);
std::optional<Sign> PracticeSign(PracticeSet set, char32_t c);

// The character a learner's typing stands for: capitals, and of two Russian letters
// with one sign (Ь and Ъ) the first, since the ear cannot tell them apart.
char32_t HeardAs(char32_t c);

} // namespace kelvo
