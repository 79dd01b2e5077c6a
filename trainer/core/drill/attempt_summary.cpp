// What the callsign drill says of an attempt once it is over.
#include "drill/attempt_summary.h"

#include "history/history_file.h"

#include <cmath>

namespace kelvo::drill {

namespace {

// Builds the text shown after an attempt by appending sentence after sentence: score, best speed,
// calls right, standing for the top list, and then the characters and calls that gave trouble. The
// figures come from the attempt's own methods; here they are only put into words. The three
// closing lists go through AppendList, so one without entries leaves no trace in the text.
constexpr std::size_t kMissedShown = 5, kSlowestShown = 3;

// Appends " head a, b, c.", or nothing without items.
void AppendList(std::string& text, const char* head, const std::vector<std::string>& items) {
    // Returning before the head is written keeps a bare "Slowest:" out of the text of an attempt
    // without timed calls.
    if (items.empty())
        return;
    text += ' ';
    text += head;
    text += ' ';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += items[i];
    }
    text += '.';
}

// Only 1 takes the singular: 1 gives "1 time", 0 and 2 give "0 times" and "2 times".
std::string Times(int n) {
    std::string text = std::to_string(n);
    text += n == 1 ? " time" : " times";
    return text;
}

} // namespace

std::string WpmText(double wpm) {
    std::string text = SpeedText(wpm);
    text += " WPM";
    return text;
}

std::string AttemptSummary(const DrillAttempt& a) {
    std::string text = "Score ";
    text += std::to_string(a.score());
    text += ". Best speed ";
    text += WpmText(a.bestWpm());
    text += ". ";
    text += std::to_string(a.callsRight());
    text += " of ";
    text += std::to_string(a.results().size());
    text += " calls right.";
    if (a.countsForTopList()) {
        text += " It counts for the top list.";
    } else {
        // These reasons mirror the conditions of countsForTopList one by one. A condition added
        // there needs its reason here, or the text would not say why the attempt does not count.
        std::vector<std::string> why;
        if (a.repeated())
            why.emplace_back("repeated");
        if (a.settings().stepWpm <= 0)
            why.emplace_back("speed fixed");
        if (a.partial())
            why.emplace_back("ended early");
        AppendList(text, "Not for the top list:", why);
    }
    std::vector<std::string> missed;
    for (const auto& [character, times] : a.mostMissed(kMissedShown)) {
        // The view covers just this one character and is used only within the call.
        std::string item = ToUtf8(std::u32string_view(&character, 1));
        item += ' ';
        item += Times(times);
        missed.push_back(std::move(item));
    }
    AppendList(text, "Missed most:", missed);
    std::vector<std::string> slowest;
    for (const CallResult& r : a.slowest(kSlowestShown)) {
        // slowest() already leaves out calls without a time; the check keeps the dereference below
        // valid on its own.
        if (!r.recognitionMs)
            continue;
        std::string item = r.sent;
        item += ' ';
        // Rounded to whole milliseconds: 839.6 is shown as 840.
        item += std::to_string(std::lround(*r.recognitionMs));
        item += " ms";
        slowest.push_back(std::move(item));
    }
    AppendList(text, "Slowest:", slowest);
    return text;
}

} // namespace kelvo::drill
