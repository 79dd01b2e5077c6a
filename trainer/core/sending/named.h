// Names of the values of an enumeration, kept in one table, and the way back.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kelvo {

// The table holds the names in the order of the enumeration's values, from 0.
template <typename Enum, std::size_t N>
std::string_view NameOf(Enum value, const std::array<std::string_view, N>& names) {
    return names[static_cast<std::size_t>(value)];
}

template <typename Enum, std::size_t N>
std::optional<Enum> ValueNamed(std::string_view name,
                               const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<Enum>(i);
    return std::nullopt;
}

} // namespace kelvo
