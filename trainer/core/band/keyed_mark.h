// A stretch of key-down, in samples.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvo::band {

struct KeyedMark {
    std::int64_t start = 0;  // the first sample of the mark
    std::int64_t length = 0; // samples

    std::int64_t end() const { return start + length; }
    bool operator==(const KeyedMark&) const = default;
};

using Keying = std::vector<KeyedMark>;

} // namespace kelvo::band
