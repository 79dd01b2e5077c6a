// The practice history: one tab-separated line per checked run, only ever appended.
#pragma once

#include "band/band_conditions.h"
#include "history/history_file.h"
#include "practice/practice_lessons.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The most groups a run has.
inline constexpr int kMostGroups = 50;

struct PracticeRecord {
    std::string time; // ISO 8601 in UTC, "2026-12-16T01:30:00Z"
    PracticeSelection selection;
    double characterWpm = 0;
    double effectiveWpm = 0; // the character speed when no spacing was added
    int groups = 0;
    std::u32string sent;       // the groups with one blank between them
    std::u32string copied;     // as typed, blanks and line breaks made single blanks
    double accuracy = 0;       // percent
    band::BandConditions band; // what the band sounded like; off for a clean run
    bool ladder = false;       // a run of the S/N ladder, which set band.snrDb

    bool operator==(const PracticeRecord&) const = default;
};

// ${XDG_DATA_HOME:-~/.local/share}/kelvo/practice.tsv
std::string PracticeHistoryPath();

// The fields in order, tab-separated, UTF-8, without a line break; speeds and accuracy
// with one decimal; last the conditions in words ("Off", or "S/N ladder, " and the
// conditions for a run of the ladder).
std::string FormatRecord(const PracticeRecord& record);
// A line back as a record; nothing when it is not one of ours or is damaged. A line of
// the eight fields written before runs had conditions is a run with conditions off.
std::optional<PracticeRecord> ParseRecord(std::string_view line);

// The records, oldest first, and how many lines were not records (left in the file).
using PracticeHistory = history::Records<PracticeRecord>;

// A missing file is an empty history. Throws std::runtime_error when the file is there
// but cannot be read.
PracticeHistory LoadHistory(const std::string& path);

// Appends the record as one whole line with a single write on O_APPEND, creating the
// folder and the file when needed, so lines of trainers running at once never mix. A
// write cut short (a full disk) leaves a torn line, which the reader skips; the file is
// never cut back. Throws std::runtime_error with a message for the learner.
void AppendRecord(const std::string& path, const PracticeRecord& record);

// The sent groups of a record.
std::vector<std::u32string> SentGroups(const PracticeRecord& record);

} // namespace kelvo
