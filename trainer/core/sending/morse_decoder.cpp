// The decoder of a learner's keying: marks and spaces to characters, at a speed it learns.
#include "sending/morse_decoder.h"

#include "sending/layout_signs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo {

namespace {

// The dot steps: 12 ms (100 wpm) to about 1.2 s (1 wpm), 3 percent apart.
constexpr double kLeastDotMicros = 12'000;
const double kStepLog = std::log(1.03);
constexpr int kSteps = 156;

// How far a learner's marks and spaces stray from the ideal, on the log scale; spaces
// stray more, so they count for less.
constexpr double kMarkSpread = 0.2;
constexpr double kGapSpread = 0.3;
// No single mark or space costs more than this: a key held for seconds, or a bounce,
// must not drag the speed away.
constexpr double kMostCost = 6.0;
// How far the dot may drift from one mark or space to the next, on the log scale, and
// the most steps it moves at once.
constexpr double kDrift = 0.03;
constexpr int kLargestMove = 10;
// Before anything is heard: a dot about that of 5 wpm, held loosely, which only settles
// what a first lone mark is: a dot, unless it is longer than about 0.4 s. Read as a dot,
// a dash only delays the first characters until later marks settle the speed; a dot
// read as a dash would show wrong characters meanwhile.
constexpr double kLikelyDotMicros = 240'000;
constexpr double kLikelySpread = 1.2;

// The space that ends a character or a word: the middle, on the log scale, between an
// element gap (1 dot) and a character gap (3), and between that and a word gap (7).
const double kCharacterEnds = std::sqrt(3.0);
const double kWordEnds = std::sqrt(21.0);

const double kLog3 = std::log(3.0);
const double kLog7 = std::log(7.0);

// Keying over this many observations is decided for good, so long sessions keep a
// bounded trail; half the trail is committed at a time.
constexpr std::size_t kLongestTrail = 4096;

double StepLog(int step) {
    return std::log(kLeastDotMicros) + step * kStepLog;
}

double Squared(double x) {
    return x * x;
}

// The cost of explaining a mark or space of log length x at dot step `step`, and what it
// is taken for there.
std::pair<double, ElementKind> Explain(bool mark, double x, int step) {
    const double d = x - StepLog(step);
    if (mark) {
        const double dot = Squared(d) / (2 * Squared(kMarkSpread));
        const double dash = Squared(d - kLog3) / (2 * Squared(kMarkSpread));
        return dot <= dash ? std::pair{std::min(dot, kMostCost), ElementKind::Dot}
                           : std::pair{std::min(dash, kMostCost), ElementKind::Dash};
    }
    const double element = Squared(d) / (2 * Squared(kGapSpread));
    const double character = Squared(d - kLog3) / (2 * Squared(kGapSpread));
    // A word gap may be any longer: a learner pausing tells nothing of the speed.
    const double word = d >= kLog7 ? 0.0 : Squared(d - kLog7) / (2 * Squared(kGapSpread));
    if (element <= character && element <= word)
        return {std::min(element, kMostCost), ElementKind::ElementGap};
    if (character <= word)
        return {std::min(character, kMostCost), ElementKind::CharacterGap};
    return {std::min(word, kMostCost), ElementKind::WordGap};
}

DecodedCharacter Closed(const std::string& code, Layout layout) {
    const auto c = CharacterOf(code, layout);
    return {c ? *c : U'*', code};
}

} // namespace

std::u32string ShownText(const std::vector<DecodedCharacter>& characters) {
    std::u32string text;
    for (const DecodedCharacter& c : characters) {
        text += c.character;
        if (c.character == U'*') {
            text += U'[';
            text.append(c.code.begin(), c.code.end());
            text += U']';
        }
    }
    return text;
}

std::u32string ScoredText(const std::vector<DecodedCharacter>& characters) {
    std::u32string text;
    for (const DecodedCharacter& c : characters)
        text += c.character;
    return text;
}

MorseDecoder::MorseDecoder(Layout layout) : layout_(layout), cost_(kSteps) {
    for (int s = 0; s < kSteps; ++s)
        cost_[s] = Squared(StepLog(s) - std::log(kLikelyDotMicros)) / (2 * Squared(kLikelySpread));
}

void MorseDecoder::KeyDown(KeyTime at) {
    if (finished_ || down_)
        return;
    at = std::max(at, lastEdge_);
    if (anyMark_)
        Observe(false, at - lastEdge_);
    down_ = true;
    lastEdge_ = at;
    now_ = std::max(now_, at);
}

void MorseDecoder::KeyUp(KeyTime at) {
    if (finished_ || !down_)
        return;
    at = std::max(at, lastEdge_);
    Observe(true, at - lastEdge_);
    down_ = false;
    anyMark_ = true;
    lastEdge_ = at;
    now_ = std::max(now_, at);
}

void MorseDecoder::AdvanceTo(KeyTime now) {
    if (!finished_)
        now_ = std::max(now_, now);
}

void MorseDecoder::Finish() {
    finished_ = true;
}

void MorseDecoder::Observe(bool mark, KeyTime length) {
    observations_.push_back({mark, length});
    const double x = std::log(std::max<double>(static_cast<double>(length.count()), 1.0));
    std::vector<double> next(kSteps);
    Trail trail{std::vector<std::uint8_t>(kSteps), std::vector<ElementKind>(kSteps)};
    for (int s = 0; s < kSteps; ++s) {
        double best = std::numeric_limits<double>::infinity();
        int from = s;
        for (int p = std::max(0, s - kLargestMove); p <= std::min(kSteps - 1, s + kLargestMove);
             ++p) {
            const double c = cost_[p] + Squared((s - p) * kStepLog) / (2 * Squared(kDrift));
            if (c < best) {
                best = c;
                from = p;
            }
        }
        const auto [cost, kind] = Explain(mark, x, s);
        next[s] = best + cost;
        trail.previous[s] = static_cast<std::uint8_t>(from);
        trail.kind[s] = kind;
    }
    const double least = *std::min_element(next.begin(), next.end());
    for (double& c : next)
        c -= least;
    cost_ = std::move(next);
    trails_.push_back(std::move(trail));

    if (trails_.size() > kLongestTrail) {
        const std::vector<ElementKind> kinds = TrailKinds();
        const std::size_t half = kLongestTrail / 2;
        committed_.insert(committed_.end(), kinds.begin(), kinds.begin() + half);
        trails_.erase(trails_.begin(), trails_.begin() + half);
    }
}

int MorseDecoder::BestStep() const {
    return static_cast<int>(std::min_element(cost_.begin(), cost_.end()) - cost_.begin());
}

double MorseDecoder::DotMicros(int step) const {
    return std::exp(StepLog(step));
}

std::vector<ElementKind> MorseDecoder::TrailKinds() const {
    std::vector<ElementKind> kinds(trails_.size());
    int step = BestStep();
    for (std::size_t i = trails_.size(); i-- > 0;) {
        kinds[i] = trails_[i].kind[step];
        step = trails_[i].previous[step];
    }
    return kinds;
}

std::vector<ElementKind> MorseDecoder::AllKinds() const {
    std::vector<ElementKind> kinds = committed_;
    const std::vector<ElementKind> trail = TrailKinds();
    kinds.insert(kinds.end(), trail.begin(), trail.end());
    return kinds;
}

std::optional<KeyTime> MorseDecoder::Dot() const {
    if (observations_.empty())
        return std::nullopt;
    return KeyTime{std::llround(DotMicros(BestStep()))};
}

std::optional<ElementKind> MorseDecoder::OpenGapKind() const {
    if (down_ || !anyMark_)
        return std::nullopt;
    const double gap = static_cast<double>((now_ - lastEdge_).count());
    const double dot = DotMicros(BestStep());
    if (gap >= kWordEnds * dot)
        return ElementKind::WordGap;
    if (gap >= kCharacterEnds * dot || finished_)
        return ElementKind::CharacterGap;
    return std::nullopt;
}

std::optional<KeyTime> MorseDecoder::NextDue() const {
    if (down_ || !anyMark_ || finished_)
        return std::nullopt;
    const double dot = DotMicros(BestStep());
    const auto open = OpenGapKind();
    if (open == ElementKind::WordGap)
        return std::nullopt;
    const double after = (open ? kWordEnds : kCharacterEnds) * dot;
    return lastEdge_ + KeyTime{static_cast<std::int64_t>(std::ceil(after))};
}

std::vector<DecodedCharacter> MorseDecoder::Characters() const {
    std::vector<DecodedCharacter> characters;
    std::string code;
    auto close = [&](ElementKind gap) {
        if (!code.empty())
            characters.push_back(Closed(code, layout_));
        code.clear();
        if (gap == ElementKind::WordGap)
            characters.push_back({U' ', ""});
    };
    const std::vector<ElementKind> kinds = AllKinds();
    for (ElementKind kind : kinds) {
        if (IsMark(kind))
            code += kind == ElementKind::Dash ? '-' : '.';
        else if (kind != ElementKind::ElementGap)
            close(kind);
    }
    if (const auto open = OpenGapKind())
        close(*open);
    return characters;
}

std::string MorseDecoder::PendingCode() const {
    if (OpenGapKind())
        return {};
    std::string code;
    const std::vector<ElementKind> kinds = AllKinds();
    for (auto kind = kinds.rbegin(); kind != kinds.rend() && *kind != ElementKind::CharacterGap &&
                                     *kind != ElementKind::WordGap;
         ++kind)
        if (IsMark(*kind))
            code.insert(code.begin(), *kind == ElementKind::Dash ? '-' : '.');
    return code;
}

std::vector<KeyedElement> MorseDecoder::Elements() const {
    const std::vector<ElementKind> kinds = AllKinds();
    std::vector<KeyedElement> elements;
    elements.reserve(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        elements.push_back({kinds[i], observations_[i].length});
    return elements;
}

} // namespace kelvo
