// What "Check" shows of a keying: the decoded text, its marks, the timing, the advice, the strips.
#pragma once

#include "practice/practice_check.h"
#include "sending/keying_session.h"
#include "sending/sending_history.h"
#include "sending/timing_analysis.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct SendingResult {
    std::u32string shown;                // as decoded, an unknown sign with its dots and dashes
    std::u32string scored;               // one "*" for an unknown sign
    std::optional<PracticeResult> check; // against the target; none without one
    TimingFigures figures;               // gaps with the meaning the target gives them
    std::string advice;
    // The picture: the learner's keying, and the ideal keying of the same text (the
    // target, else what was decoded) at the learner's dot, both from time 0.
    Keying keyed;
    Keying ideal;
};

// The result of a finished session against the target ("" for free keying).
SendingResult ResultOf(const KeyingSession& session, std::u32string_view target);

// The history line of a checked exercise. The time is ISO 8601 in UTC.
SendingRecord RecordOf(const SendingResult& result, std::string time, SendingMode mode,
                       std::optional<SendingSource> source, const KeyingOptions& options,
                       std::u32string_view target);

} // namespace kelvo
