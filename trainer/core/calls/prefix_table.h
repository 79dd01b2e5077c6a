// The prefixes callsigns are drawn from, with how often each is heard on the air.
#pragma once

#include <span>
#include <string_view>

namespace kelvo::calls {

// How the letters of a call fall before and after its area digit.
enum class CallStyle {
    Letter, // a one-letter country prefix: 1x2, 1x3 (G4AB, F5ABC)
    Pair,   // a two-character prefix: 2x1, 2x2, 2x3 (DL1A, S51AB, UA3ABC)
    UsKW,   // K or W: 1x2, 1x3, and with a second letter 2x1, 2x2, 2x3 (KB1ABC)
    UsN,    // N: as K and W but without 2x3, which N calls do not get
    UsA,    // AA to AL: always a second letter, 2x1 and 2x2 only (AA1A, AK1AB)
};

struct PrefixWeight {
    std::string_view prefix; // as ITU allots it: "K", "DL", "S5", "9A"
    int weight;              // how often heard; see the note on the table
    std::string_view digits; // the area digits heard after it ("9" for HB9)
    CallStyle style;
    // The country, by its main prefix: DK and DO are "DL". The UK's nations count as one
    // ("G"): an English operator in Scotland signs GM0ABC, not GM/G0ABC.
    std::string_view country;
};

// Second letters of US block calls (KA to KZ, WA to WZ, NA to NZ), without H, L and P,
// which make the separate prefixes of Hawaii, Alaska and Puerto Rico (KH6, KL7, KP4).
inline constexpr std::string_view kUsSecondLetters = "ABCDEFGIJKMNOQRSTUVWXYZ";
inline constexpr std::string_view kUsASecondLetters = "ABCDEFGHIJKL";

// Every entry's prefix is its own: no two are alike, and no US block call ("KB", "WA")
// spells another entry's prefix.
std::span<const PrefixWeight> PrefixTable();

} // namespace kelvo::calls
