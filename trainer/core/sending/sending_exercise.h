// What sending practice asks the learner to key: its modes, where texts come from, the texts.
#pragma once

#include "practice/practice_history.h"
#include "practice/practice_lessons.h"
#include "sending/word_lists.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo {

// Free keying (decoded text only), "Send the text shown", and echo (key back what is
// sounded).
enum class SendingMode { Free, Text, Echo };
// "free", "text", "echo": as the history names them.
std::string_view SendingModeName(SendingMode mode);
std::optional<SendingMode> ParseSendingMode(std::string_view name);

// Where the characters come from: a lesson's characters or a whole set (as in copy
// practice), or a word list.
using SendingSource = std::variant<PracticeSelection, WordList>;

// "Lat lesson 3", "Rus", "English words", ...
std::string SendingSourceName(const SendingSource& source);
std::optional<SendingSource> ParseSendingSource(std::string_view name);
// The layout its characters are keyed in.
Layout SourceLayout(const SendingSource& source);

// The most groups or words of a text, as in copy practice.
inline constexpr int kMostSendingItems = kMostGroups;
inline constexpr int kSendingGroupLength = 5;

class SendingTexts {
public:
    explicit SendingTexts(std::uint32_t seed) : engine_(seed) {}

    // "Send the text shown": `count` groups of five characters of the selection, drawn
    // evenly as copy practice draws them, or `count` words of the list, no word twice in
    // a row. count is held to 1 .. kMostSendingItems.
    std::vector<std::u32string> Text(const SendingSource& source, int count);

    // One item to echo: a character of the selection or a word of the list; never the
    // same as `last` when the source has another.
    std::u32string EchoItem(const SendingSource& source, std::u32string_view last = {});

private:
    std::u32string Word(WordList list, std::u32string_view last);
    std::mt19937 engine_;
};

} // namespace kelvo
