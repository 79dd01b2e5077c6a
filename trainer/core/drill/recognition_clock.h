// How long the learner took to know a call: from the end of its sound to the first key.
#pragma once

#include <cstdint>
#include <optional>

namespace kelvo::drill {

// Times are milliseconds on any steady clock; the sound's progress is told in samples.
class RecognitionClock {
public:
    // The call's sound starts, or starts again: its end is yet to come.
    void SoundStarted() { endAt_.reset(); }
    // `played` samples of the sound have played at `nowMs`; its Morse ends at sample `end`.
    // Returns whether it has ended, and notes when: now, less what has played since.
    bool Played(std::int64_t played, std::int64_t end, int sampleRate, std::int64_t nowMs);
    bool ended() const { return endAt_.has_value(); }
    // The first key typed for the call; later ones change nothing. A key before the end
    // (`soundEnded` false) counts as 0 ms: the call was known at once.
    void FirstKey(std::int64_t nowMs, bool soundEnded);
    // The call's recognition time, none when no key was typed; the clock is then ready for
    // the next call.
    std::optional<double> Take();

private:
    std::optional<std::int64_t> endAt_;
    std::optional<double> recognitionMs_;
};

} // namespace kelvo::drill
