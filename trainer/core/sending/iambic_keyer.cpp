// The iambic keyer: two paddles in, timed dots and dashes out, stepped on the keying clock.
#include "sending/iambic_keyer.h"

#include <algorithm>

namespace kelvo {

IambicKeyer::IambicKeyer(IambicSettings settings) {
    SetSettings(settings);
}

void IambicKeyer::SetSettings(IambicSettings settings) {
    settings.wpm = std::clamp(settings.wpm, kLeastKeyerWpm, kMostKeyerWpm);
    // Paddles held while they are swapped stay held, and now send the other element: a
    // release must let go of what its paddle holds.
    if (settings.reversed != settings_.reversed)
        std::swap(held_[Dot], held_[Dash]);
    settings_ = settings;
}

IambicKeyer::Element IambicKeyer::ElementOf(Paddle paddle) const {
    return (paddle == Paddle::Left) != settings_.reversed ? Dot : Dash;
}

void IambicKeyer::Press(Paddle paddle, KeyTime at) {
    RunUntil(at, false);
    const Element element = ElementOf(paddle);
    held_[element] = true;
    // At rest, the keyer may have been run ahead of the press (a sidetone renders ahead):
    // the element starts where the press was, but never before the last space has ended.
    if (!current_)
        Start(element, std::max(at, elementEnd_));
    else
        remembered_[element] = true;
    RunUntil(at, true);
}

void IambicKeyer::Release(Paddle paddle, KeyTime at) {
    RunUntil(at, false);
    held_[ElementOf(paddle)] = false;
    RunUntil(at, true);
}

void IambicKeyer::AdvanceTo(KeyTime now) {
    RunUntil(now, true);
}

void IambicKeyer::RunUntil(KeyTime at, bool inclusive) {
    while (current_ && (elementEnd_ < at || (inclusive && elementEnd_ == at)))
        EndElement();
    now_ = std::max(now_, at);
}

void IambicKeyer::Start(Element element, KeyTime at) {
    const KeyTime dot = DotOf(settings_.wpm);
    const KeyTime mark = element == Dash ? 3 * dot : dot;
    marks_.push_back({at, at + mark, element == Dash});
    current_ = element;
    elementEnd_ = at + mark + dot;
    remembered_[element] = false;
    const Element opposite = element == Dot ? Dash : Dot;
    if (settings_.mode == IambicMode::B && held_[opposite])
        remembered_[opposite] = true;
}

void IambicKeyer::EndElement() {
    const Element opposite = *current_ == Dot ? Dash : Dot;
    const KeyTime at = elementEnd_;
    if (remembered_[opposite] || held_[opposite])
        Start(opposite, at);
    else if (remembered_[*current_] || held_[*current_])
        Start(*current_, at);
    else
        current_.reset();
}

std::vector<KeyedMark> IambicKeyer::TakeMarks() {
    std::vector<KeyedMark> marks;
    marks.swap(marks_);
    return marks;
}

std::optional<KeyTime> IambicKeyer::NextDue() const {
    if (!current_)
        return std::nullopt;
    return elementEnd_;
}

} // namespace kelvo
