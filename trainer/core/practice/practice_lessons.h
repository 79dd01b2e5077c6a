// What copy practice draws from: the three character sets and the lessons of a course, or
// the words of QSO texts.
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

// Where a run's text comes from: groups of five drawn from a set, or the words of a QSO.
enum class PracticeSource { Groups, Qso };

// Lesson n practises the first n + 1 characters of the set's order; no lesson means
// the whole set. QSO texts are sounded in the Latin set and have no lessons.
struct PracticeSelection {
    PracticeSet set = PracticeSet::Lat;
    int lesson = 0; // 0: the whole set; 1 .. LastLesson(set)
    PracticeSource source = PracticeSource::Groups;

    bool operator==(const PracticeSelection&) const = default;
};

inline constexpr PracticeSelection kQsoSelection{PracticeSet::Lat, 0, PracticeSource::Qso};

int LastLesson(PracticeSet set);
// The characters a run of the selection may send; for QSO texts A to Z, 0 to 9 and "/".
std::u32string SelectionCharacters(const PracticeSelection& selection);

// "Num", "Lat", "Rus", "Lat lesson 3", or "QSO": how records and the window name a
// selection.
std::string SelectionName(const PracticeSelection& selection);
std::optional<PracticeSelection> ParseSelection(std::string_view name);
std::string_view SetName(PracticeSet set);

// The layout and sign the main window sounds for a character of the set (capital
// letters); nothing for a character outside it.
Layout SetLayout(PracticeSet set);
std::optional<Sign> PracticeSign(PracticeSet set, char32_t c);
// The sign a run of the selection sounds for a character: the set's, and for QSO texts
// the Latin layout's letters, digits and "/"; nothing for a character outside it.
std::optional<Sign> SelectionSign(const PracticeSelection& selection, char32_t c);

// The character a learner's typing stands for: capitals, and of two Russian letters
// with one sign (Ь and Ъ) the first, since the ear cannot tell them apart.
char32_t HeardAs(char32_t c);

} // namespace kelvo
