// The practice history: one tab-separated line per checked run, only ever appended.
#include "practice/practice_history.h"

#include "install_paths.h"
#include "practice/practice_check.h"
#include "practice/qso_text.h"
#include "rtf/code_page.h"

#include <array>

namespace kelvo {

namespace {

// Files begun before runs had conditions keep their old header, and their lines the
// first eight fields.
constexpr std::string_view kHeaderBeforeConditions =
    "time\tset\tcharacter wpm\teffective wpm\tgroups\tsent\tcopied\taccuracy";
constexpr std::string_view kHeader =
    "time\tset\tcharacter wpm\teffective wpm\tgroups\tsent\tcopied\taccuracy\tconditions";
// Both headers a history file may begin with, handed to the reader in LoadHistory; AppendRecord
// passes kHeader alone.
constexpr std::array<std::string_view, 2> kHeaders{kHeader, kHeaderBeforeConditions};
constexpr std::size_t kFieldsBeforeConditions = 8;
constexpr std::size_t kFields = 9;
constexpr std::string_view kLadder = "S/N ladder, ";

// The ladder flag has no field of its own: it travels as a prefix to the conditions, and
// ParseConditionsField takes it off again.
std::string ConditionsField(const PracticeRecord& record) {
    return (record.ladder ? std::string(kLadder) : std::string()) +
           band::DescribeConditions(record.band);
}

// The conditions field back; a ladder run always has conditions.
bool ParseConditionsField(std::string_view field, PracticeRecord& record) {
    // kLadder ends in a comma and a blank, so removing it leaves just the words DescribeConditions
    // wrote.
    record.ladder = field.starts_with(kLadder);
    if (record.ladder)
        field.remove_prefix(kLadder.size());
    const auto conditions = band::ParseConditions(field);
    if (!conditions || (record.ladder && !conditions->on))
        return false;
    // Reached only on success; after a failure record.ladder may already be set, so the caller has
    // to drop the record, as ParseRecord does.
    record.band = *conditions;
    return true;
}

// No run sends more, so a longer line is not ours, and would only make the check slow:
// kMostGroups groups of five, or kMaxQsoWords words of a QSO, a blank between them.
int MostGroupsOf(const PracticeSelection& selection) {
    return selection.source == PracticeSource::Qso ? kMaxQsoWords : kMostGroups;
}
std::size_t LongestSentOf(const PracticeSelection& selection) {
    const int longest =
        selection.source == PracticeSource::Qso ? kLongestQsoWord : Training::kGroupLength;
    // Each group counts with a blank after it, less the last one's: 50 groups of five give 50 * 6
    // - 1 = 299. These are characters, not bytes, as the text is decoded before it is measured.
    return static_cast<std::size_t>(MostGroupsOf(selection) * (longest + 1) - 1);
}

} // namespace

std::string PracticeHistoryPath() {
    return WaveFileFolder() + "/practice.tsv"; // the trainer's data folder
}

std::string FormatRecord(const PracticeRecord& record) {
    using history::Decimal, history::FieldText;
    std::string line = FieldText(std::u32string(record.time.begin(), record.time.end()));
    // The order must match kHeader and the indices in ParseRecord. Older files lack the last
    // field, so a field put in earlier would shift the ones they do have.
    for (const std::string& field :
         {SelectionName(record.selection), Decimal(record.characterWpm),
          Decimal(record.effectiveWpm), std::to_string(record.groups), FieldText(record.sent),
          FieldText(record.copied), Decimal(record.accuracy), ConditionsField(record)}) {
        line += '\t';
        line += field;
    }
    return line;
}

std::optional<PracticeRecord> ParseRecord(std::string_view line) {
    using history::Number;
    const std::vector<std::string_view> f = history::SplitFields(line);
    // Ten characters are the length of a date such as 2026-12-16. The size is tested first, so
    // front() is never called on an empty field; a header line fails here too, as "time" is too
    // short.
    if ((f.size() != kFields && f.size() != kFieldsBeforeConditions) || f[0].size() < 10 ||
        f[0].front() < '0' || f[0].front() > '9')
        return std::nullopt;
    const auto selection = ParseSelection(f[1]);
    const auto characterWpm = Number<double>(f[2]);
    const auto effectiveWpm = Number<double>(f[3]);
    const auto groups = Number<int>(f[4]);
    const auto sent = rtf::DecodeUtf8(f[5]);
    const auto copied = rtf::DecodeUtf8(f[6]);
    const auto accuracy = Number<double>(f[7]);
    // Each value is tested for presence before it is read, and the selection before its limits are
    // looked up. The ranges are written as negated comparisons so that a NaN fails them as well.
    // An empty copy is allowed, an empty sent text is not.
    if (!selection || !characterWpm || !effectiveWpm || !groups || *groups < 1 ||
        *groups > MostGroupsOf(*selection) || !sent || sent->empty() ||
        sent->size() > LongestSentOf(*selection) || !copied || !accuracy ||
        !(*accuracy >= 0 && *accuracy <= 100) || !(*characterWpm > 0) || !(*effectiveWpm > 0))
        return std::nullopt;
    PracticeRecord record{
        std::string(f[0]), *selection, *characterWpm, *effectiveWpm, *groups, *sent, *copied,
        *accuracy,         {},         false};
    // An eight-field line skips this and keeps the defaults set above, conditions off and no
    // ladder.
    if (f.size() == kFields && !ParseConditionsField(f[8], record))
        return std::nullopt;
    return record;
}

PracticeHistory LoadHistory(const std::string& path) {
    return history::ReadRecords<PracticeRecord>(path, kHeaders, ParseRecord);
}

void AppendRecord(const std::string& path, const PracticeRecord& record) {
    history::AppendLine(path, kHeader, FormatRecord(record));
}

// Works because sent holds the groups with single blanks between them.
std::vector<std::u32string> SentGroups(const PracticeRecord& record) {
    return SplitGroups(record.sent);
}

} // namespace kelvo
