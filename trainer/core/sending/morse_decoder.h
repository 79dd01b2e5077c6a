// The decoder of a learner's keying: marks and spaces to characters, at a speed it learns.
#pragma once

#include "code/code_book.h"
#include "sending/keying.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// A decoded character: U' ' for a word space; U'*' for a sign the layout does not have.
struct DecodedCharacter {
    char32_t character;
    std::string code; // the sign keyed, "" for a word space

    bool operator==(const DecodedCharacter&) const = default;
};

// How an unknown sign is shown: "*" and its dots and dashes in brackets, "*[..--..--]".
std::u32string ShownText(const std::vector<DecodedCharacter>& characters);
// For scoring: one "*" for an unknown sign.
std::u32string ScoredText(const std::vector<DecodedCharacter>& characters);

// Decodes a keying live. It is never told the speed: a hidden Markov model whose state is
// the sender's dot, on a scale of steps of 3 percent, explains each mark as a dot or a
// dash and each space as an element, character or word gap, all on a log scale of
// lengths, and lets the dot drift a little from one mark or space to the next (so a
// sudden change of speed is followed within a few characters). The best path through
// it (Viterbi) gives the meaning of every element. Text is shown as soon as the space
// after a character has grown past the middle between an element gap and a character
// gap of the speed it hears now; later elements may revise the reading of earlier ones.
// Calls come in time order; an edge earlier than the last one counts at the last one's
// time.
class MorseDecoder {
public:
    explicit MorseDecoder(Layout layout);

    void KeyDown(KeyTime at);
    void KeyUp(KeyTime at);
    // The time has moved on without an edge: the open space may now end a character.
    void AdvanceTo(KeyTime now);
    // When the open space will end a character or a word if no edge comes first;
    // nothing when none is pending.
    std::optional<KeyTime> NextDue() const;
    // The keying is over: the character keyed last counts as closed, and later calls
    // change nothing.
    void Finish();

    // The characters and word spaces decoded up to now.
    std::vector<DecodedCharacter> Characters() const;
    std::u32string Text() const { return ShownText(Characters()); }
    // The dots and dashes of the character being keyed, as long as it is not closed.
    std::string PendingCode() const;
    // The dot of the speed it hears now; nothing before the first mark.
    std::optional<KeyTime> Dot() const;
    // Every mark and space so far with its meaning on the best path; the open space,
    // which has no end yet, is left out.
    std::vector<KeyedElement> Elements() const;
    Layout layout() const { return layout_; }

private:
    struct Observation {
        bool mark;
        KeyTime length;
    };
    // The Viterbi trail of one observation: for each dot step, the step before it on the
    // best path to it and what the observation is taken for there.
    struct Trail {
        std::vector<std::uint8_t> previous;
        std::vector<ElementKind> kind;
    };

    void Observe(bool mark, KeyTime length);
    std::vector<ElementKind> TrailKinds() const;
    std::vector<ElementKind> AllKinds() const;
    int BestStep() const;
    double DotMicros(int step) const;
    std::optional<ElementKind> OpenGapKind() const;

    Layout layout_;
    std::vector<double> cost_;  // the cost of the best path ending at each step
    std::vector<Trail> trails_; // of the observations not yet committed
    std::vector<Observation> observations_;
    std::vector<ElementKind> committed_; // the kinds of observations left the trail
    bool down_ = false;
    bool finished_ = false;
    bool anyMark_ = false;
    KeyTime lastEdge_{0};
    KeyTime now_{0};
};

} // namespace kelvo
