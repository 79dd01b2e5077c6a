// Drawing from a seeded engine the same way on every platform.
#include "calls/seeded_draw.h"

#include <algorithm>
#include <stdexcept>

namespace kelvo::calls {

std::uint64_t DrawBelow(std::mt19937_64& engine, std::uint64_t n) {
    if (n == 0)
        throw std::invalid_argument("DrawBelow needs a range of at least one");
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // 2^64 mod n: how many raw values the last block lacks.
    const std::uint64_t shortfall = (kMax % n + 1) % n;
    std::uint64_t raw = engine();
    while (raw > kMax - shortfall)
        raw = engine();
    return raw % n;
}

WeightedDraw::WeightedDraw(std::span<const int> weights) {
    std::uint64_t total = 0;
    for (const int weight : weights) {
        if (weight < 0)
            throw std::invalid_argument("a drawing weight is below zero");
        total += static_cast<std::uint64_t>(weight);
        ends_.push_back(total);
    }
    if (total == 0)
        throw std::invalid_argument("drawing weights add up to nothing");
}

std::size_t WeightedDraw::Draw(std::mt19937_64& engine) const {
    const std::uint64_t point = DrawBelow(engine, ends_.back());
    // The first item whose running total passes the point; items of weight 0 never are.
    return static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), point) -
                                    ends_.begin());
}

} // namespace kelvo::calls
