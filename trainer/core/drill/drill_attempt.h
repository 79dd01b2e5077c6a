// An attempt of the callsign drill: calls heard one by one, each typed back and scored, the
// speed rising after a right call and falling after a wrong one.
#pragma once

#include "band/band_conditions.h"
#include "drill/drill_score.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::drill {

struct DrillSettings {
    double startWpm = 20;
    double stepWpm = 2; // 0: the speed is held fixed (then not for the top list)
    int calls = 50;
    int pitchHz = 700;
    bool variedPitch = false; // each call at its own pitch around pitchHz
    bool fromFile = false;    // the calls come from a file, not the generator
    bool portable = false;    // generated calls now and then in a portable form
    band::BandConditions band;

    bool operator==(const DrillSettings&) const = default;
};

// "20", "22.5": a speed without a needless decimal.
std::string SpeedText(double wpm);

// The settings in words for the history: "20 WPM, step 2, 50 calls, pitch 700 Hz varied,
// generated, Off"; "generated with portable calls" when they have them.
std::string DescribeSettings(const DrillSettings& settings);

struct CallResult {
    std::string sent;
    std::string typed;
    CallScore score;
    double wpm = 0;     // the speed it was sent at
    double nextWpm = 0; // the speed of the next call
    int pitchHz = 0;
    std::optional<double> recognitionMs; // from the end of its sound to the first key
    bool repeated = false;
};

class DrillAttempt {
public:
    // calls: as many as the attempt has (settings.calls of them or fewer from a short file).
    // seed: for the varied pitches.
    DrillAttempt(DrillSettings settings, std::vector<std::string> calls, std::uint64_t seed);

    bool finished() const;                                // every call answered, or ended
    std::size_t index() const { return results_.size(); } // the call now to be answered
    std::size_t size() const { return calls_.size(); }
    // The call to be answered and its pitch; not to be asked once finished (throws
    // std::logic_error).
    const std::string& currentCall() const;
    double currentWpm() const { return wpm_; }
    int currentPitch() const;

    // The learner asked to hear the call again: the attempt no longer counts for the top list.
    void Repeat();
    // The learner's answer to the current call (UTF-8); moves on to the next. Throws
    // std::logic_error once finished.
    const CallResult& Answer(std::string_view typed, std::optional<double> recognitionMs);
    // Ends the attempt before its last call (Escape): it is saved as partly done.
    void End();

    const std::vector<CallResult>& results() const { return results_; }
    int score() const;
    double bestWpm() const; // the highest speed a call was sent at
    int callsRight() const;
    bool partial() const { return ended_ && results_.size() < calls_.size(); }
    // A call of the attempt was heard again.
    bool repeated() const { return repeated_; }
    // No repeat, the speed not held fixed, and not ended early.
    bool countsForTopList() const;
    // The characters most often missed (wrong or missed), most first, at most n.
    std::vector<std::pair<char32_t, int>> mostMissed(std::size_t n) const;
    // The calls answered slowest (by recognition time), slowest first, at most n.
    std::vector<CallResult> slowest(std::size_t n) const;

    const DrillSettings& settings() const { return settings_; }

private:
    DrillSettings settings_;
    std::vector<std::string> calls_;
    std::vector<int> pitches_;
    std::vector<CallResult> results_;
    double wpm_;
    bool repeated_ = false;        // a call of the attempt was repeated
    bool currentRepeated_ = false; // the current call was
    bool ended_ = false;
};

// The calls of an attempt drawn from the seed: settings.calls generated ones, or from a
// file's calls (settings.fromFile) as many of them shuffled, the same on every system.
std::vector<std::string> DrawCalls(const DrillSettings& settings,
                                   const std::vector<std::string>& fileCalls, std::uint64_t seed);

} // namespace kelvo::drill
