// How a station keys: a keyer's exact lengths, a human hand's varied ones, or a bug's
// exact dots and varied dashes.
#pragma once

#include "band/band_conditions.h"
#include "band/keyed_mark.h"
#include "band/random_source.h"

#include <cstdint>
#include <vector>

namespace kelvo::band {

// Exact marks keyed in a style, and where the old stretch's places fall in the new one.
class VariedKeying {
public:
    // marks lie within [0, length); dotSamples tells a bug's dots from its dashes.
    VariedKeying(const Keying& marks, std::int64_t length, const StationKeying& keying,
                 double dotSamples, int sampleRate, RandomSource& random);

    const Keying& marks() const { return marks_; }
    std::int64_t length() const { return length_; }
    // Where a place of the exact stretch falls: edges move with their marks, places
    // between two edges keep their share of the way.
    std::int64_t Map(std::int64_t at) const;

private:
    Keying marks_;
    std::int64_t length_ = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> edges_; // exact, varied
};

} // namespace kelvo::band
