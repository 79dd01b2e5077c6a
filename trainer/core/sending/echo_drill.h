// Echo: the trainer sounds an item, the learner keys it back; the speed follows the answers.
#pragma once

#include "sending/sending_exercise.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

// The speed the items are sounded at: it starts at `startWpm`, rises by `rise` after a
// right answer and falls by `fall` after a wrong one, never leaving least .. most. It
// falls faster than it rises, so it settles where about two answers in three are right.
struct EchoSpeed {
    int startWpm = 15;
    int leastWpm = 5;
    int mostWpm = 50;
    int rise = 1;
    int fall = 2;
};

// One answer: the item sounded and what the learner keyed for it.
struct EchoAnswer {
    std::u32string item;
    std::u32string keyed;
    bool right;
    int wpm; // the speed the item was sounded at
};

class EchoDrill {
public:
    EchoDrill(SendingSource source, EchoSpeed speed, std::uint32_t seed);

    // What to sound now, and how fast.
    const std::u32string& Item() const { return item_; }
    int Wpm() const { return wpm_; }

    enum class Verdict { Pending, Right, Wrong };
    // Judges what has been decoded since the item was sounded (blanks do not count;
    // characters that share a sign are the same). Right as soon as it is the item;
    // wrong as soon as it cannot become it any more, or once `ended` (a word gap has
    // passed, or the learner checks) without being it; else pending. A verdict other
    // than pending is recorded: right moves on to the next item, wrong keeps the same
    // one, and the speed changes.
    Verdict Judge(std::u32string_view decoded, bool ended);

    const std::vector<EchoAnswer>& Answers() const { return answers_; }
    // The items of the answers and what was keyed for them, a blank between them: the
    // history's target and decoded text of an echo run.
    std::u32string SoundedText() const;
    std::u32string KeyedText() const;
    // Right answers over all answers, in percent; 0 before any.
    double Accuracy() const;

private:
    SendingSource source_;
    EchoSpeed speed_;
    SendingTexts texts_;
    std::u32string item_;
    int wpm_;
    std::vector<EchoAnswer> answers_;
};

} // namespace kelvo
