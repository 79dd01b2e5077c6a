// UnitFunc: small text and file helpers shared by the trainer and the setup program.
#include "UnitFunc.h"

#include <algorithm>

namespace kelvo {

std::u32string MidText(std::u32string_view text, long long start, long long count) {
    if (start < 1 || count <= 0 || static_cast<unsigned long long>(start) > text.size())
        return {};
    return std::u32string(text.substr(static_cast<std::size_t>(start - 1),
                                      static_cast<std::size_t>(count)));
}

std::u32string FirstText(std::u32string_view text, std::size_t n) {
    return std::u32string(text.substr(0, n));
}

std::u32string LastText(std::u32string_view text, std::size_t n) {
    return std::u32string(text.substr(text.size() - std::min(n, text.size())));
}

} // namespace kelvo
