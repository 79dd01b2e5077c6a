// A keying session: the learner's key or paddles in, the sidetone's edges and the decoded
// text out, on the keying clock; what the sending window drives.
#include "sending/keying_session.h"

#include <algorithm>

namespace kelvo {

// Turns straight key and paddle input into one stream of edges. Straight input becomes edges
// directly, while paddles go through the keyer, whose finished marks are collected after it is
// stepped. Both routes end in Mark, which feeds the full record, the tone queue and the decoder
// alike, so the three see the same edges in the same order. Input that does not suit the chosen
// key is ignored.
KeyingSession::KeyingSession(KeyingOptions options)
    : options_(options), keyer_(KeyerSettings()), decoder_(options.layout) {}

// The constructor calls this while members are still being initialised, so it may read only
// options_, which is declared before keyer_.
IambicSettings KeyingSession::KeyerSettings() const {
    return {options_.key == SendingKey::IambicA ? IambicMode::A : IambicMode::B, options_.wpm,
            options_.reversed};
}

void KeyingSession::SetOptions(KeyingOptions options, KeyTime at) {
    options.layout = options_.layout;
    // Must come before options_ is replaced: the release methods check the key in use, and under
    // the new one would return early, leaving inputs held.
    if (options.key != options_.key)
        ReleaseAll(at);
    options_ = options;
    keyer_.SetSettings(KeyerSettings());
}

void KeyingSession::Mark(bool down, KeyTime at) {
    const KeyEdge edge{down, at};
    keying_.push_back(edge);
    toneEdges_.push_back(edge);
    down ? decoder_.KeyDown(at) : decoder_.KeyUp(at);
}

void KeyingSession::StraightDown(StraightInput input, KeyTime at) {
    bool& held = HeldBy(input);
    if (finished_ || Iambic() || held)
        return;
    // Read before this input is marked held; afterwards the key would never count as up and no
    // down edge would be made.
    const bool keyWasUp = StraightUpAll();
    held = true;
    if (keyWasUp)
        Mark(true, at);
}

void KeyingSession::StraightUp(StraightInput input, KeyTime at) {
    bool& held = HeldBy(input);
    if (finished_ || Iambic() || !held)
        return;
    held = false;
    if (StraightUpAll())
        Mark(false, at);
}

void KeyingSession::PaddleDown(Paddle paddle, KeyTime at) {
    auto& held = paddleHeld_[paddle == Paddle::Left ? 0 : 1];
    if (finished_ || !Iambic() || held) // a key's auto-repeat presses it again
        return;
    held = true;
    keyer_.Press(paddle, at);
    TakeKeyerMarks();
}

void KeyingSession::PaddleUp(Paddle paddle, KeyTime at) {
    auto& held = paddleHeld_[paddle == Paddle::Left ? 0 : 1];
    if (finished_ || !Iambic() || !held)
        return;
    held = false;
    keyer_.Release(paddle, at);
    TakeKeyerMarks();
}

void KeyingSession::ReleaseAll(KeyTime at) {
    for (StraightInput input : {StraightInput::Keyboard, StraightInput::Mouse,
                                StraightInput::Serial, StraightInput::Sound})
        StraightUp(input, at);
    for (Paddle paddle : {Paddle::Left, Paddle::Right})
        PaddleUp(paddle, at);
}

void KeyingSession::TakeKeyerMarks() {
    for (const KeyedMark& mark : keyer_.TakeMarks()) {
        Mark(true, mark.start);
        Mark(false, mark.end);
    }
}

void KeyingSession::AdvanceTo(KeyTime now) {
    if (!finished_) {
        keyer_.AdvanceTo(now);
        TakeKeyerMarks();
    }
    decoder_.AdvanceTo(now);
}

std::optional<KeyTime> KeyingSession::PaceKeyer(KeyTime until) {
    if (finished_ || !Iambic())
        return std::nullopt;
    // The decoder is not advanced here, since `until` may lie ahead of the clock and would
    // lengthen its open space too early.
    keyer_.AdvanceTo(until);
    TakeKeyerMarks();
    return keyer_.FreeFrom();
}

std::optional<KeyTime> KeyingSession::NextDue() const {
    if (finished_)
        return std::nullopt;
    const auto keyer = keyer_.NextDue();
    const auto decoder = decoder_.NextDue();
    if (keyer && decoder)
        return std::min(*keyer, *decoder);
    return keyer ? keyer : decoder;
}

std::vector<KeyEdge> KeyingSession::TakeToneEdges() {
    std::vector<KeyEdge> edges;
    edges.swap(toneEdges_);
    return edges;
}

// Searches from the back because a keyer's up edge may still be ahead: for a dot from 0 to 60,000,
// at 30,000 the up edge is skipped and the down edge answers true.
bool KeyingSession::Sounding(KeyTime now) const {
    // The last edge at or before now decides.
    for (auto edge = keying_.rbegin(); edge != keying_.rend(); ++edge)
        if (edge->at <= now)
            return edge->down;
    return false;
}

void KeyingSession::Finish(KeyTime at) {
    if (finished_)
        return;
    // Both calls need finished_ still false, or held inputs would stay down and the keyer would
    // not run up to `at`.
    ReleaseAll(at);
    AdvanceTo(at);
    // The keyer's element under way ends as it was sent; nothing comes after it.
    finished_ = true;
    decoder_.Finish();
}

} // namespace kelvo
