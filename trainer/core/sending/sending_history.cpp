// The sending history: one tab-separated line per checked exercise, only ever appended.
#include "sending/sending_history.h"

#include "history/history_file.h"
#include "install_paths.h"
#include "rtf/code_page.h"
#include "sending/named.h"

#include <cmath>

namespace kelvo {

namespace {

// Turns a sending record into a line of 14 tab-separated fields and back, and picks the points of
// the progress curve from loaded records. Loading and appending go through the shared history
// functions, which get the header and the line parser or the finished line from here. The header,
// FormatSendingRecord and ParseSendingRecord rely on one column order, so a change to one must be
// made in all three, and in kFields.
constexpr std::string_view kHeader =
    "time\tmode\tsource\tkey\tlayout\ttarget\tdecoded\taccuracy\twpm\tdash/dot\telement gap"
    "\tcharacter gap\tword gap\ttiming spread";
constexpr std::size_t kFields = 14;

// In the order of SendingKey's values, since the position is the value: "sound" at 3 is
// SendingKey::Sound.
constexpr std::array<std::string_view, 4> kKeyNames{"straight", "iambic A", "iambic B", "sound"};

// The timing figures: never negative, and no figure of a real keying comes near this.
constexpr double kLargestFigure = 10'000;

// Compares with the same captions that FormatSendingRecord writes, listed in the order Lat, Rus
// that the cast from the index relies on.
std::optional<Layout> ParseLayout(std::string_view name) {
    return ValueNamed<Layout>(name, std::array<std::string_view, 2>{LayoutCaption(Layout::Lat),
                                                                    LayoutCaption(Layout::Rus)});
}

std::optional<double> Figure(std::string_view field) {
    // The range test is written as a negation so that NaN, which fails every comparison, is
    // refused too.
    const auto value = history::Number<double>(field);
    if (!value || !(*value >= 0 && *value <= kLargestFigure))
        return std::nullopt;
    return value;
}

} // namespace

std::string_view SendingKeyName(SendingKey key) {
    return NameOf(key, kKeyNames);
}

std::optional<SendingKey> ParseSendingKey(std::string_view name) {
    return ValueNamed<SendingKey>(name, kKeyNames);
}

void SetTiming(SendingRecord& record, const TimingFigures& figures) {
    record.wpm = figures.wpm;
    record.dashDotRatio = figures.dashDotRatio;
    record.elementGap = figures.elementGaps.mean;
    record.characterGap = figures.characterGaps.mean;
    record.wordGap = figures.wordGaps.mean;
    record.timingSpread = figures.timingSpread;
}

std::string SendingHistoryPath() {
    return WaveFileFolder() + "/sending.tsv"; // the trainer's data folder
}

std::string FormatSendingRecord(const SendingRecord& r) {
    using history::Decimal, history::FieldText;
    // The time is widened character by character, which suits its plain ASCII digits and letters.
    std::string line = FieldText(std::u32string(r.time.begin(), r.time.end()));
    // These 13 fields, each with a tab before it, follow the time and make the 14 that the parser
    // demands. An absent source or accuracy still takes its place as an empty field, so later
    // columns do not shift.
    for (const std::string& field :
         {std::string(SendingModeName(r.mode)), r.source ? SendingSourceName(*r.source) : "",
          std::string(SendingKeyName(r.key)), std::string(LayoutCaption(r.layout)),
          FieldText(r.target), FieldText(r.decoded), r.accuracy ? Decimal(*r.accuracy) : "",
          Decimal(r.wpm), Decimal(r.dashDotRatio), Decimal(r.elementGap), Decimal(r.characterGap),
          Decimal(r.wordGap), Decimal(r.timingSpread)}) {
        line += '\t';
        line += field;
    }
    return line;
}

std::optional<SendingRecord> ParseSendingRecord(std::string_view line) {
    const std::vector<std::string_view> f = history::SplitFields(line);
    // Ten characters are the length of a date such as 2026-12-16. Beyond that and the leading
    // digit, the time is kept as it stands.
    if (f.size() != kFields || f[0].size() < 10 || f[0].front() < '0' || f[0].front() > '9')
        return std::nullopt;
    SendingRecord r;
    r.time = std::string(f[0]);
    const auto mode = ParseSendingMode(f[1]);
    const auto key = ParseSendingKey(f[3]);
    const auto layout = ParseLayout(f[4]);
    const auto target = rtf::DecodeUtf8(f[5]);
    const auto decoded = rtf::DecodeUtf8(f[6]);
    // Everything is tested here before the first dereference below; one bad field drops the whole
    // line.
    if (!mode || !key || !layout || !target || !decoded || target->size() > kLongestSendingText ||
        decoded->size() > kLongestSendingText)
        return std::nullopt;
    r.mode = *mode;
    r.key = *key;
    r.layout = *layout;
    r.target = *target;
    r.decoded = *decoded;
    // Free keying has neither a source nor a target nor an accuracy; the others have all.
    const bool free = r.mode == SendingMode::Free;
    // An empty field leaves the source unset for the test against the mode below; a name that
    // cannot be read refuses the line.
    if (!f[2].empty()) {
        r.source = ParseSendingSource(f[2]);
        if (!r.source)
            return std::nullopt;
    }
    if (!f[7].empty()) {
        r.accuracy = history::Number<double>(f[7]);
        if (!r.accuracy || !(*r.accuracy >= 0 && *r.accuracy <= 100))
            return std::nullopt;
    }
    // Each comparison asks that absence goes with free keying and presence with the other modes.
    // For mode "text" with an empty target, free is false and target.empty() is true, so the line
    // is refused.
    if (free != !r.source || free != r.target.empty() || free != !r.accuracy)
        return std::nullopt;
    // In column order, since entry i is read from field 8 + i: the last, i = 5, takes field 13.
    double* figures[] = {&r.wpm,          &r.dashDotRatio, &r.elementGap,
                         &r.characterGap, &r.wordGap,      &r.timingSpread};
    for (std::size_t i = 0; i < std::size(figures); ++i) {
        const auto value = Figure(f[8 + i]);
        if (!value)
            return std::nullopt;
        *figures[i] = *value;
    }
    return r;
}

SendingHistory LoadSendingHistory(const std::string& path) {
    return history::ReadRecords<SendingRecord>(path, kHeader, ParseSendingRecord);
}

void AppendSendingRecord(const std::string& path, const SendingRecord& record) {
    history::AppendLine(path, kHeader, FormatSendingRecord(record));
}

std::vector<SendingPoint> SendingProgress(const std::vector<SendingRecord>& history,
                                          std::optional<SendingMode> mode) {
    std::vector<SendingPoint> points;
    // Keeps the order of the history; a free run adds a point with a spread but no accuracy.
    for (const SendingRecord& r : history)
        if (!mode || r.mode == *mode)
            points.push_back({r.accuracy, r.timingSpread});
    return points;
}

} // namespace kelvo
