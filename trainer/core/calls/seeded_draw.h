// Drawing from a seeded engine the same way on every platform. mt19937_64's raw output is
// fixed by the language; the standard distributions are not, and differ between library
// versions, so a seed would give other calls and texts elsewhere.
#pragma once

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <vector>

namespace kelvo::calls {

// A number in [0, n), n > 0. Raw values from the top, incomplete block of n are drawn
// again, so that no number comes up more often than another.
std::uint64_t DrawBelow(std::mt19937_64& engine, std::uint64_t n);

// One of `items`, each as likely; items must not be empty.
template <class Items> const auto& DrawOne(std::mt19937_64& engine, const Items& items) {
    return items[DrawBelow(engine, std::size(items))];
}

// True with a chance of `parts` in `whole`.
inline bool DrawChance(std::mt19937_64& engine, std::uint64_t parts, std::uint64_t whole) {
    return DrawBelow(engine, whole) < parts;
}

// An index drawn in proportion to whole-number weights (at least one above zero).
class WeightedDraw {
public:
    explicit WeightedDraw(std::span<const int> weights);
    std::size_t Draw(std::mt19937_64& engine) const;

private:
    std::vector<std::uint64_t> ends_; // running totals of the weights
};

} // namespace kelvo::calls
