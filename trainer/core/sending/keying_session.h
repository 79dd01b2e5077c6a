// A keying session: the learner's key or paddles in, the sidetone's edges and the decoded
// text out, on the keying clock; what the sending window drives.
#pragma once

#include "sending/iambic_keyer.h"
#include "sending/keying.h"
#include "sending/morse_decoder.h"
#include "sending/sending_history.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace kelvo {

// The ways to hold the straight key: the Space bar, the mouse on the key area, a key on a
// serial port's line, a key's tone heard through the sound input.
enum class StraightInput { Keyboard, Mouse, Serial, Sound };
inline constexpr int kStraightInputs = 4;

struct KeyingOptions {
    SendingKey key = SendingKey::Straight;
    int wpm = 20;          // the iambic keyer's speed
    bool reversed = false; // paddles swapped
    Layout layout = Layout::Lat;

    bool operator==(const KeyingOptions&) const = default;
};

// The window passes every key press and release with its time, moves the clock on from
// a single-shot timer armed for NextDue(), and after each call hands TakeToneEdges() to
// the sidetone and shows Text(). The straight key is down while any of its inputs (the
// Space bar, the mouse on the key area, a serial line) is held; a press of an input
// already held (a key's auto-repeat) changes nothing. The iambic keyer's marks are known in
// full when they start, so their "up" edge comes ahead of its time: the sidetone
// schedules it, and the element lasts exactly as long as it should whatever the timer's
// lateness.
class KeyingSession {
public:
    explicit KeyingSession(KeyingOptions options);

    // Speed, paddle swap and mode apply from the next element; a change of key lets go
    // of everything held first. The layout stays what the session began with.
    void SetOptions(KeyingOptions options, KeyTime at);
    const KeyingOptions& options() const { return options_; }

    void StraightDown(StraightInput input, KeyTime at);
    void StraightUp(StraightInput input, KeyTime at);
    void PaddleDown(Paddle paddle, KeyTime at);
    void PaddleUp(Paddle paddle, KeyTime at);
    // Lets go of every key and paddle: the window lost the keyboard (focus) and will see
    // no release.
    void ReleaseAll(KeyTime at);
    void AdvanceTo(KeyTime now);
    std::optional<KeyTime> NextDue() const;
    // The sidetone runs the iambic keyer as it renders, ahead of the clock, so that its
    // elements fall on the sample clock: the keyer alone runs up to `until`. Returns the
    // end of the space after its latest element (the sidetone keeps the keyer's clock
    // until then), or nothing for the straight key.
    std::optional<KeyTime> PaceKeyer(KeyTime until);

    // The sidetone's edges since the last call, in time order: the tone is on from a down
    // edge to the next up edge.
    std::vector<KeyEdge> TakeToneEdges();
    // Whether the tone sounds at `now` by the edges so far: nothing else may sound then.
    bool Sounding(KeyTime now) const;

    // The keying ends (the learner checks): the last character closes, the keyer stops
    // after its element, and later input is ignored.
    void Finish(KeyTime at);

    const MorseDecoder& decoder() const { return decoder_; }
    std::u32string Text() const { return decoder_.Text(); }
    // Every edge keyed so far: the learner's strip.
    const Keying& keying() const { return keying_; }

private:
    void Mark(bool down, KeyTime at);
    void TakeKeyerMarks();
    bool Iambic() const { return IsIambic(options_.key); }
    IambicSettings KeyerSettings() const;

    KeyingOptions options_;
    IambicKeyer keyer_;
    MorseDecoder decoder_;
    bool straightHeld_[kStraightInputs] = {};
    bool& HeldBy(StraightInput input) { return straightHeld_[static_cast<int>(input)]; }
    bool StraightUpAll() const {
        return std::none_of(std::begin(straightHeld_), std::end(straightHeld_),
                            [](bool held) { return held; });
    }
    bool paddleHeld_[2] = {false, false};
    bool finished_ = false;
    Keying keying_;
    std::vector<KeyEdge> toneEdges_;
};

} // namespace kelvo
