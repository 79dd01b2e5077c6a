// The word lists of sending practice, compiled in: common English and Russian words, and
// Q-codes and abbreviations.
#pragma once

#include "code/code_book.h"

#include <optional>
#include <span>
#include <string_view>

namespace kelvo {

enum class WordList { English, Russian, QCodes };

inline constexpr WordList kWordLists[] = {WordList::English, WordList::Russian, WordList::QCodes};

// Capitals, one word an entry, each character one the list's layout can send.
std::span<const std::u32string_view> Words(WordList list);

// "English words", "Russian words", "Q-codes and abbreviations": how the window and the
// history name a list.
std::string_view WordListName(WordList list);
std::optional<WordList> ParseWordList(std::string_view name);

Layout WordListLayout(WordList list);

} // namespace kelvo
