// How a station keys.
#include "band/keying_style.h"

#include <algorithm>
#include <cmath>

namespace kelvo::band {

// Rewrites exact marks with a hand's uneven lengths and records, for each edge, its exact and its
// varied place. Gaps and marks are varied in turn and summed, so a deviation shifts everything
// after it. Map then uses those pairs to carry a place on the exact timeline to the varied one.
// The marks must come in time order without overlapping.
VariedKeying::VariedKeying(const Keying& marks, std::int64_t length, const StationKeying& keying,
                           double dotSamples, int sampleRate, RandomSource& random) {
    const double spread = keying.variation / 100.0;
    // No element or gap of a hand shrinks below a millisecond.
    const auto shortest = static_cast<std::int64_t>(sampleRate / 1000);
    const auto vary = [&](std::int64_t n, bool varied) {
        if (!varied || keying.style == KeyingStyle::Exact || spread == 0)
            return n;
        // With a variation of 20 and a draw of 0.5, 4800 samples become 4800 * 1.1 = 5280.
        const auto v = static_cast<std::int64_t>(
            std::llround(static_cast<double>(n) * (1 + spread * random.Uniform(-1, 1))));
        // The floor is never above n itself, so a gap of zero stays zero.
        return std::max(v, std::min(n, shortest));
    };
    const auto isDash = [&](const KeyedMark& m) {
        // Two dots lies midway between a dot of one and a dash of three.
        return static_cast<double>(m.length) > 2 * dotSamples;
    };
    edges_.push_back({0, 0});
    std::int64_t exact = 0, now = 0;
    bool afterDash = false;
    for (const KeyedMark& mark : marks) {
        // The gap before the mark: a bug's gap after a dash is the hand's, the others the
        // bug's own.
        const bool handGap = keying.style == KeyingStyle::Human || afterDash;
        now += vary(mark.start - exact, handGap);
        edges_.push_back({mark.start, now});
        const bool handMark = keying.style == KeyingStyle::Human || isDash(mark);
        const std::int64_t n = vary(mark.length, handMark);
        marks_.push_back({now, n});
        now += n;
        exact = mark.end();
        edges_.push_back({exact, now});
        afterDash = isDash(mark);
    }
    // A length that ends before the last mark does gives no closing gap.
    now += vary(std::max<std::int64_t>(length - exact, 0),
                keying.style == KeyingStyle::Human || afterDash);
    length_ = now;
    edges_.push_back({std::max(length, exact), length_});
}

std::int64_t VariedKeying::Map(std::int64_t at) const {
    auto next = std::lower_bound(edges_.begin(), edges_.end(), at,
                                 [](const auto& edge, std::int64_t x) { return edge.first < x; });
    // Past the last edge, places keep their distance from the end.
    if (next == edges_.end())
        return length_ + (at - edges_.back().first);
    if (next->first == at || next == edges_.begin())
        return next->second;
    const auto& before = *std::prev(next);
    // Between edges 100 -> 120 and 200 -> 240, place 150 has a share of 0.5 and maps to 180. The
    // divisor cannot be zero, as at lies strictly between the two edges.
    const double share = static_cast<double>(at - before.first) /
                         static_cast<double>(next->first - before.first);
    return before.second +
           std::llround(share * static_cast<double>(next->second - before.second));
}

} // namespace kelvo::band
