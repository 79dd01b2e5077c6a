// The callsign drill's history and top list: one tab-separated line per attempt, only ever
// appended, in ${XDG_DATA_HOME:-~/.local/share}/kelvo/callsigns.tsv.
#pragma once

#include "history/history_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::drill {

struct DrillRecord {
    std::string time; // ISO 8601 in UTC
    int score = 0;
    int callsRight = 0;
    int callsSent = 0;
    double startWpm = 0;
    double bestWpm = 0;
    std::string settings; // DescribeSettings
    bool topList = false; // counts for the top list
    bool partial = false; // ended before its last call

    bool operator==(const DrillRecord&) const = default;
};

std::string DrillHistoryPath();
std::string FormatRecord(const DrillRecord& record);
std::optional<DrillRecord> ParseRecord(std::string_view line);

using DrillHistory = history::Records<DrillRecord>;
// As the other history files: a missing file is empty; throws when it cannot be read.
DrillHistory LoadHistory(const std::string& path);
void AppendRecord(const std::string& path, const DrillRecord& record);

// The best ten attempts that count for the top list (marked so, and not partial), best
// score first; of equal scores the earlier (by time) first.
std::vector<DrillRecord> TopList(const std::vector<DrillRecord>& records, std::size_t n = 10);

} // namespace kelvo::drill
