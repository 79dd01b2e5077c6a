// The callsign drill's history and top list.
#include "drill/drill_history.h"

#include "install_paths.h"

#include <algorithm>

namespace kelvo::drill {

namespace {

// Writes drill attempts as tab-separated lines, reads them back and picks the best. FormatRecord
// and ParseRecord are two sides of one format: the columns of kHeader, the order in which the
// fields are written and the indexes used for reading must agree. LoadHistory and AppendRecord tie
// that format to the shared history functions, and TopList works on records already loaded.
constexpr std::string_view kHeader = "time\tscore\tcalls right\tcalls sent\tstart wpm\tbest "
                                     "wpm\tsettings\ttop list\tpartial";
// The number of columns in kHeader; a line with more or fewer is no record.
constexpr std::size_t kFields = 9;

std::string_view YesNo(bool value) {
    return value ? "yes" : "no";
}

// Just the two words YesNo writes are accepted; anything else makes the whole line invalid instead
// of counting as no.
std::optional<bool> ParseYesNo(std::string_view field) {
    if (field == "yes")
        return true;
    if (field == "no")
        return false;
    return std::nullopt;
}

} // namespace

std::string DrillHistoryPath() {
    return WaveFileFolder() + "/callsigns.tsv"; // the trainer's data folder
}

std::string FormatRecord(const DrillRecord& record) {
    using history::Decimal, history::FieldText;
    std::string line = FieldText(std::u32string(record.time.begin(), record.time.end()));
    // The order here is that of kHeader after the time. No line end is added.
    for (const std::string& field :
         {std::to_string(record.score), std::to_string(record.callsRight),
          std::to_string(record.callsSent), Decimal(record.startWpm), Decimal(record.bestWpm),
          FieldText(std::u32string(record.settings.begin(), record.settings.end())),
          std::string(YesNo(record.topList)), std::string(YesNo(record.partial))}) {
        line += '\t';
        line += field;
    }
    return line;
}

std::optional<DrillRecord> ParseRecord(std::string_view line) {
    using history::Number;
    const std::vector<std::string_view> f = history::SplitFields(line);
    // The time must have at least the ten characters of an ISO date and begin with a digit. The
    // heading line also has nine fields, but its first is "time", so it is not taken for a record.
    if (f.size() != kFields || f[0].size() < 10 || f[0].front() < '0' || f[0].front() > '9')
        return std::nullopt;
    const auto score = Number<int>(f[1]);
    const auto right = Number<int>(f[2]);
    const auto sent = Number<int>(f[3]);
    const auto startWpm = Number<double>(f[4]);
    const auto bestWpm = Number<double>(f[5]);
    const auto topList = ParseYesNo(f[7]);
    const auto partial = ParseYesNo(f[8]);
    // Beyond being readable, the values must fit together: no more calls right than sent, and a
    // start speed above 0. The negated comparisons also refuse a speed that is not a number. A
    // best speed of 0 is allowed, since an attempt ended before its first answer has that.
    if (!score || *score < 0 || !right || !sent || *right < 0 || *sent < *right || !startWpm ||
        !(*startWpm > 0) || !bestWpm || !(*bestWpm >= 0) || f[6].empty() || !topList || !partial)
        return std::nullopt;
    return DrillRecord{std::string(f[0]), *score,   *right,  *sent, *startWpm, *bestWpm,
                       std::string(f[6]), *topList, *partial};
}

DrillHistory LoadHistory(const std::string& path) {
    return history::ReadRecords<DrillRecord>(path, kHeader, ParseRecord);
}

void AppendRecord(const std::string& path, const DrillRecord& record) {
    history::AppendLine(path, kHeader, FormatRecord(record));
}

std::vector<DrillRecord> TopList(const std::vector<DrillRecord>& records, std::size_t n) {
    std::vector<DrillRecord> top;
    for (const DrillRecord& r : records)
        if (r.topList && !r.partial)
            top.push_back(r);
    // Records are oldest first; the time decides a tie between records written out of
    // order by two trainers at once.
    std::stable_sort(top.begin(), top.end(), [](const DrillRecord& a, const DrillRecord& b) {
        // Times in one ISO 8601 form and in UTC compare as text in the order of time.
        return a.score != b.score ? a.score > b.score : a.time < b.time;
    });
    if (top.size() > n)
        top.resize(n);
    return top;
}

} // namespace kelvo::drill
