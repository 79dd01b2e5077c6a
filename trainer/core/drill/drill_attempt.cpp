// An attempt of the callsign drill.
#include "drill/drill_attempt.h"

#include "band/random_source.h"
#include "calls/callsign_generator.h"
#include "calls/seeded_draw.h"
#include "rtf/code_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <stdexcept>

namespace kelvo::drill {

namespace {

// Runs one attempt: DrawCalls picks the calls from a seed, the constructor fixes a pitch for each,
// and Answer scores what was typed, stores the result and sets the next speed. The number of
// stored results is also the position in the attempt, so storing an answer is what moves on to the
// next call. After the last call, or after End, asking for the current call throws. Totals and
// rankings are worked out from the stored results at each request.
inline constexpr int kPitchSpreadHz = 100, kPitchStepHz = 10;
// These limits apply to varied pitches only; a fixed pitch is used as the settings give it.
inline constexpr int kLowestPitchHz = 400, kHighestPitchHz = 1000;

std::vector<int> Pitches(const DrillSettings& settings, std::size_t count, std::uint64_t seed) {
    std::vector<int> pitches(count, settings.pitchHz);
    if (!settings.variedPitch)
        return pitches;
    band::RandomSource random(seed);
    // 2 * 100 / 10 + 1 = 21 steps, numbered 0 to 20; the 1 counts the middle pitch itself.
    constexpr int kSteps = 2 * kPitchSpreadHz / kPitchStepHz + 1; // -100 to +100 Hz
    for (int& pitch : pitches) {
        // The min keeps the step at 20 even if the product should reach 21.
        const int step = std::min(static_cast<int>(random.Uniform() * kSteps), kSteps - 1);
        // Around 700 Hz, step 0 gives 600, step 10 gives 700 and step 20 gives 800. Around 950 Hz,
        // step 20 would give 1050 and is held at 1000.
        pitch = std::clamp(settings.pitchHz - kPitchSpreadHz + step * kPitchStepHz, kLowestPitchHz,
                           kHighestPitchHz);
    }
    return pitches;
}

// What was typed, as characters; bytes that are not UTF-8 each stand for one character,
// so a wrong byte costs one character, as a wrong key would.
std::u32string Characters(std::string_view text) {
    if (auto decoded = rtf::DecodeUtf8(text))
        return *decoded;
    std::u32string out;
    for (unsigned char c : text)
        out += static_cast<char32_t>(c);
    return out;
}

} // namespace

// Rounds to a tenth first and then looks whether a decimal is left: 22.46 becomes "22.5", while
// 19.96 becomes 20.0 and is written "20". std::to_chars writes a point in every locale, which
// keeps the history text the same everywhere.
std::string SpeedText(double wpm) {
    char buffer[32];
    const double tenths = std::round(wpm * 10) / 10;
    const auto end =
        tenths == std::round(tenths)
            ? std::to_chars(buffer, buffer + sizeof buffer,
                            static_cast<long long>(std::llround(tenths)))
                  .ptr
            : std::to_chars(buffer, buffer + sizeof buffer, tenths, std::chars_format::fixed, 1)
                  .ptr;
    return std::string(buffer, end);
}


// The portable setting shows only for generated calls; with calls from a file it has no effect and
// is not mentioned.
std::string DescribeSettings(const DrillSettings& s) {
    return SpeedText(s.startWpm) + " WPM, step " + SpeedText(s.stepWpm) + ", " +
           std::to_string(s.calls) + " calls, pitch " + std::to_string(s.pitchHz) + " Hz" +
           (s.variedPitch ? " varied" : "") +
           (s.fromFile   ? ", from file, "
            : s.portable ? ", generated with portable calls, "
                         : ", generated, ") +
           band::DescribeConditions(s.band);
}

// The pitches and the speed are set from the members, not from the parameters, which have been
// moved from by then. This relies on settings_ and calls_ being declared before pitches_ and wpm_.
// The start speed is brought within the same limits that NextSpeed keeps.
DrillAttempt::DrillAttempt(DrillSettings settings, std::vector<std::string> calls,
                           std::uint64_t seed)
    : settings_(std::move(settings)), calls_(std::move(calls)),
      pitches_(Pitches(settings_, calls_.size(), seed)),
      wpm_(std::clamp(settings_.startWpm, kSlowestWpm, kFastestWpm)) {
    // Answer returns a reference into results_. With room for every call from the start, later
    // answers do not move the earlier results.
    results_.reserve(calls_.size());
}

bool DrillAttempt::finished() const {
    // An attempt without calls is finished from the start.
    return ended_ || results_.size() >= calls_.size();
}

const std::string& DrillAttempt::currentCall() const {
    if (finished())
        throw std::logic_error("The drill's attempt is over: no call to answer.");
    return calls_[index()];
}

int DrillAttempt::currentPitch() const {
    if (finished())
        throw std::logic_error("The drill's attempt is over: no call to answer.");
    return pitches_[index()];
}

// Sets two marks: repeated_ stays for the whole attempt and costs it the top list,
// currentRepeated_ goes into the result of this call and is cleared by Answer. Once the attempt is
// over, a repeat changes nothing.
void DrillAttempt::Repeat() {
    if (finished())
        return;
    repeated_ = true;
    currentRepeated_ = true;
}

const CallResult& DrillAttempt::Answer(std::string_view typed,
                                       std::optional<double> recognitionMs) {
    // Throws when the attempt is over, before anything has been changed.
    const std::string& sent = currentCall();
    // A negative step would turn the rule around: it holds the speed like 0.
    const double step = std::max(settings_.stepWpm, 0.0);
    CallResult result;
    result.sent = sent;
    result.typed = std::string(typed);
    result.score = ScoreCall(std::u32string(sent.begin(), sent.end()), Characters(typed), wpm_);
    result.wpm = wpm_;
    result.nextWpm = step > 0 ? NextSpeed(wpm_, result.score.right(), step) : wpm_;
    // index() is the number of results, so the pitch must be read before push_back below moves it
    // to the next call.
    result.pitchHz = pitches_[index()];
    result.recognitionMs = recognitionMs;
    result.repeated = currentRepeated_;
    // Changed only now, as the score and result.wpm need the speed this call was sent at: with
    // step 2, a right call at 20 WPM is scored at 20 and the next one is sent at 22.
    wpm_ = result.nextWpm;
    currentRepeated_ = false;
    results_.push_back(std::move(result));
    return results_.back();
}

// Ending after the last answer does not make the attempt partial, since partial() also asks for
// unanswered calls.
void DrillAttempt::End() {
    ended_ = true;
}

int DrillAttempt::score() const {
    int total = 0;
    for (const CallResult& r : results_)
        total += r.score.points;
    return total;
}

// Counts each speed a call was sent at, right or wrong, but not the speed set after the last
// answer, which no call was sent at. Without answers it is 0.
double DrillAttempt::bestWpm() const {
    double best = 0;
    for (const CallResult& r : results_)
        best = std::max(best, r.wpm);
    return best;
}

int DrillAttempt::callsRight() const {
    return static_cast<int>(std::count_if(results_.begin(), results_.end(),
                                          [](const CallResult& r) { return r.score.right(); }));
}

bool DrillAttempt::countsForTopList() const {
    return !repeated_ && settings_.stepWpm > 0 && !partial();
}

std::vector<std::pair<char32_t, int>> DrillAttempt::mostMissed(std::size_t n) const {
    std::vector<std::pair<char32_t, int>> counts; // in order of the first miss
    for (const CallResult& r : results_)
        for (const MarkedCharacter& m : r.score.marks) {
            // Only marks that stand for a character sent are counted; an extra character typed has
            // none to be charged to.
            if (m.mark != Mark::Wrong && m.mark != Mark::Missed)
                continue;
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& c) { return c.first == m.sent; });
            if (it == counts.end())
                counts.emplace_back(m.sent, 1);
            else
                ++it->second;
        }
    // The stable sort keeps characters missed equally often in the order of their first miss.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (counts.size() > n)
        counts.resize(n);
    return counts;
}

std::vector<CallResult> DrillAttempt::slowest(std::size_t n) const {
    std::vector<CallResult> timed;
    // Calls without a time are left out here, as the comparison below reads the time unchecked.
    for (const CallResult& r : results_)
        if (r.recognitionMs)
            timed.push_back(r);
    std::stable_sort(timed.begin(), timed.end(), [](const CallResult& a, const CallResult& b) {
        return *a.recognitionMs > *b.recognitionMs;
    });
    if (timed.size() > n)
        timed.resize(n);
    return timed;
}

std::vector<std::string> DrawCalls(const DrillSettings& s,
                                   const std::vector<std::string>& fileCalls, std::uint64_t seed) {
    std::vector<std::string> calls;
    if (s.fromFile) {
        calls = fileCalls;
        // Our own shuffle: std::shuffle's order differs between standard libraries.
        std::mt19937_64 engine(seed);
        // Going down from the end, each place is swapped with one drawn from those not yet
        // settled, itself included: of three calls, place 2 is settled first, then place 1, and
        // place 0 is what remains.
        for (std::size_t i = calls.size(); i > 1; --i)
            std::swap(calls[i - 1], calls[calls::DrawBelow(engine, i)]);
        // Cut only after the shuffle, so the calls come from the whole file and not just its
        // beginning. A shorter file gives all its calls, none of them repeated to fill up.
        if (calls.size() > static_cast<std::size_t>(s.calls))
            calls.resize(static_cast<std::size_t>(s.calls));
        return calls;
    }
    calls::CallsignGenerator generator(seed, calls::CallsignOptions{s.portable});
    for (int i = 0; i < s.calls; ++i)
        calls.push_back(generator.Next());
    return calls;
}

} // namespace kelvo::drill
