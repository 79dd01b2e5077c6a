// The sending history: one tab-separated line per checked exercise, only ever appended.
#pragma once

#include "code/code_book.h"
#include "history/history_file.h"
#include "sending/sending_exercise.h"
#include "sending/timing_analysis.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The key the learner sent with; Sound: a key of the learner's own (an oscillator, a
// radio's sidetone) heard through the sound input, keyed as a straight key.
enum class SendingKey { Straight, IambicA, IambicB, Sound };
inline bool IsIambic(SendingKey key) {
    return key == SendingKey::IambicA || key == SendingKey::IambicB;
}
// "straight", "iambic A", "iambic B", "sound".
std::string_view SendingKeyName(SendingKey key);
std::optional<SendingKey> ParseSendingKey(std::string_view name);

// The most characters a target or a decoded text of a record holds.
inline constexpr std::size_t kLongestSendingText = 2000;

struct SendingRecord {
    std::string time; // ISO 8601 in UTC, "2026-12-16T01:30:00Z"
    SendingMode mode = SendingMode::Free;
    std::optional<SendingSource> source; // none for free keying
    SendingKey key = SendingKey::Straight;
    Layout layout = Layout::Lat;
    std::u32string target;          // "" for free keying; echo: the items, a blank between them
    std::u32string decoded;         // echo: the answers, a blank between them
    std::optional<double> accuracy; // percent; none for free keying
    // The timing figures: speed of the learner's dot, dash/dot ratio, the means of the
    // three gaps in dots, and the timing spread in percent (0 where there were none).
    double wpm = 0;
    double dashDotRatio = 0;
    double elementGap = 0;
    double characterGap = 0;
    double wordGap = 0;
    double timingSpread = 0;

    bool operator==(const SendingRecord&) const = default;
};

// The timing figures of a record from the analysis.
void SetTiming(SendingRecord& record, const TimingFigures& figures);

// ${XDG_DATA_HOME:-~/.local/share}/kelvo/sending.tsv
std::string SendingHistoryPath();

// The fields in order, tab-separated, UTF-8, without a line break; numbers with one
// decimal, an absent accuracy or source as an empty field.
std::string FormatSendingRecord(const SendingRecord& record);
// A line back as a record; nothing when it is not one of ours or is damaged.
std::optional<SendingRecord> ParseSendingRecord(std::string_view line);

using SendingHistory = history::Records<SendingRecord>;

// As copy practice's history: a missing file is an empty history; a file that is there
// but cannot be read throws std::runtime_error. Appending writes one whole line or
// nothing and throws std::runtime_error with a message for the learner.
SendingHistory LoadSendingHistory(const std::string& path);
void AppendSendingRecord(const std::string& path, const SendingRecord& record);

// For the Progress tab: per run, oldest first, its accuracy (none for free keying) and
// its timing spread; only the runs of `mode` when one is given.
struct SendingPoint {
    std::optional<double> accuracy;
    double timingSpread;

    bool operator==(const SendingPoint&) const = default;
};
std::vector<SendingPoint> SendingProgress(const std::vector<SendingRecord>& history,
                                          std::optional<SendingMode> mode = std::nullopt);

} // namespace kelvo
