// A Morse sign: one to six dots and dashes, and the picture the window shows for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo {

struct Sign {
    std::string_view code; // "." for a dot, "-" for a dash, first element first

    std::size_t size() const { return code.size(); }
    bool isDash(std::size_t i) const { return code[i] == '-'; }
    bool operator==(const Sign&) const = default;
};

// "*" for a dot, "***" for a dash, two blanks between elements: ".-" gives "*  ***".
std::string SignPicture(Sign sign);

} // namespace kelvo
