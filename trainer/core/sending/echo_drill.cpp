// Echo: the trainer sounds an item, the learner keys it back; the speed follows the answers.
#include "sending/echo_drill.h"

#include "sending/layout_signs.h"

#include <algorithm>

namespace kelvo {

namespace {

// The text as it reads back in the layout, blanks left out.
std::u32string Comparable(std::u32string_view text, Layout layout) {
    // Judge puts both the item and the keyed text through this, so characters that share a sign
    // compare equal.
    std::u32string out;
    for (char32_t c : text)
        if (c != U' ')
            out += ReadBackAs(c, layout);
    return out;
}

} // namespace

EchoDrill::EchoDrill(SendingSource source, EchoSpeed speed, std::uint32_t seed)
    : source_(source), speed_(speed), texts_(seed),
      wpm_(std::clamp(speed.startWpm, speed.leastWpm, speed.mostWpm)) {
    // The first item is drawn here, so Item() has something to sound before any answer.
    item_ = texts_.EchoItem(source_);
}

EchoDrill::Verdict EchoDrill::Judge(std::u32string_view decoded, bool ended) {
    const Layout layout = SourceLayout(source_);
    const std::u32string keyed = Comparable(decoded, layout);
    const std::u32string item = Comparable(item_, layout);
    Verdict verdict = Verdict::Pending;
    // Equality is tested first, so a complete answer is right whether or not it has ended. For
    // PARIS, PAR stays pending and PAT is wrong at once; PAR is wrong once ended, while an end
    // with nothing keyed stays pending.
    if (keyed == item)
        verdict = Verdict::Right;
    else if (ended ? !keyed.empty() : !item.starts_with(keyed))
        verdict = Verdict::Wrong;
    if (verdict == Verdict::Pending)
        return verdict;

    const bool right = verdict == Verdict::Right;
    // Recorded before the speed and item change below, so the answer keeps those it was sounded
    // with. The keyed text is stored in its compared form, without blanks.
    answers_.push_back({item_, keyed, right, wpm_});
    // From 15 WPM a right answer leads to 16 and a wrong one to 13, by the default steps.
    wpm_ = std::clamp(right ? wpm_ + speed_.rise : wpm_ - speed_.fall, speed_.leastWpm,
                      speed_.mostWpm);
    if (right)
        item_ = texts_.EchoItem(source_, item_);
    return verdict;
}

// An item answered wrong is sounded again and recorded again, so it appears here once per answer,
// in step with KeyedText.
std::u32string EchoDrill::SoundedText() const {
    std::u32string text;
    for (const EchoAnswer& a : answers_)
        text += (text.empty() ? U"" : U" ") + a.item;
    return text;
}

std::u32string EchoDrill::KeyedText() const {
    std::u32string text;
    for (const EchoAnswer& a : answers_)
        text += (text.empty() ? U"" : U" ") + a.keyed;
    return text;
}

// Counts answers, not items: one item missed once and then keyed right gives 50.
double EchoDrill::Accuracy() const {
    if (answers_.empty())
        return 0;
    const auto right = std::count_if(answers_.begin(), answers_.end(),
                                     [](const EchoAnswer& a) { return a.right; });
    return 100.0 * static_cast<double>(right) / static_cast<double>(answers_.size());
}

} // namespace kelvo
