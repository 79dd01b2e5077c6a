// The prefixes callsigns are drawn from, with how often each is heard on the air.
#include "calls/prefix_table.h"

namespace kelvo::calls {
namespace {

constexpr std::string_view kAll = "0123456789";
constexpr std::string_view kNonZero = "123456789";

using enum CallStyle;

// The weights are our own estimate, in round figures, of how often each prefix is heard
// on a typical evening on 20 and 40 m from Europe and in the logs of the big worldwide
// contests: the US, Germany, Russia, Italy, Spain, Poland and the UK lead, most other
// countries follow far behind. A prefix's share is its weight over the sum of all. They
// are not measured counts.
constexpr PrefixWeight kTable[] = {
    // North America
    {"K", 60, kAll, UsKW, "K"},
    {"W", 55, kAll, UsKW, "K"},
    {"N", 30, kAll, UsN, "K"},
    {"A", 12, kAll, UsA, "K"},
    {"KH", 3, "6", Pair, "KH"},
    {"KL", 2, "7", Pair, "KL"},
    {"KP", 3, "4", Pair, "KP"},
    {"VE", 14, kNonZero, Pair, "VE"},
    {"VA", 5, "234567", Pair, "VE"},
    {"XE", 3, "123", Pair, "XE"},
    // Western Europe
    {"DL", 60, kNonZero, Pair, "DL"},
    {"DK", 18, kAll, Pair, "DL"},
    {"DJ", 10, kAll, Pair, "DL"},
    {"DF", 8, kAll, Pair, "DL"},
    {"DG", 6, kAll, Pair, "DL"},
    {"DO", 6, kNonZero, Pair, "DL"},
    {"DH", 4, kAll, Pair, "DL"},
    {"G", 28, "01234678", Letter, "G"},
    {"M", 18, "013567", Letter, "G"},
    {"2E", 3, "01", Pair, "G"},
    {"GM", 6, "0134", Pair, "G"},
    {"GW", 4, "0134", Pair, "G"},
    {"GI", 2, "0134", Pair, "G"},
    {"EI", 4, kAll, Pair, "EI"},
    {"F", 24, "1234568", Letter, "F"},
    {"ON", 12, "2345678", Pair, "ON"},
    {"LX", 1, "1", Pair, "LX"},
    {"I", 18, kAll, Letter, "I"},
    {"IK", 9, kAll, Pair, "I"},
    {"IZ", 8, kAll, Pair, "I"},
    {"EA", 24, "12345678", Pair, "EA"},
    {"CT", 5, "1247", Pair, "CT"},
    {"PA", 14, "0123", Pair, "PA"},
    {"PD", 5, "0123579", Pair, "PA"},
    {"OE", 8, kAll, Pair, "OE"},
    {"HB", 10, "9", Pair, "HB"},
    // Central and Eastern Europe
    {"SP", 22, kAll, Pair, "SP"},
    {"SQ", 8, kAll, Pair, "SP"},
    {"OK", 18, "12", Pair, "OK"},
    {"OM", 8, "0123456789", Pair, "OM"},
    {"HA", 12, kAll, Pair, "HA"},
    {"YO", 8, kAll, Pair, "YO"},
    {"LZ", 8, "12345", Pair, "LZ"},
    {"YU", 5, "1234567", Pair, "YU"},
    {"9A", 8, "1234567", Pair, "9A"},
    {"S5", 6, "12", Pair, "S5"},
    {"E7", 3, "7", Pair, "E7"},
    {"Z3", 1, "5", Pair, "Z3"},
    {"UA", 24, kAll, Pair, "UA"},
    {"RA", 14, kAll, Pair, "UA"},
    {"R", 10, kAll, Letter, "UA"},
    {"RW", 4, kAll, Pair, "UA"},
    {"RZ", 4, kAll, Pair, "UA"},
    {"UR", 10, kAll, Pair, "UR"},
    {"UT", 5, kAll, Pair, "UR"},
    {"EW", 3, "12345678", Pair, "EW"},
    {"UN", 2, "0123456789", Pair, "UN"},
    {"4L", 1, "01245", Pair, "4L"},
    {"LY", 6, "12345", Pair, "LY"},
    {"YL", 4, "2", Pair, "YL"},
    {"ES", 4, "1234567", Pair, "ES"},
    // The North and the Mediterranean
    {"OH", 12, kAll, Pair, "OH"},
    {"SM", 12, kAll, Pair, "SM"},
    {"LA", 8, kAll, Pair, "LA"},
    {"OZ", 8, kAll, Pair, "OZ"},
    {"TF", 1, "13458", Pair, "TF"},
    {"SV", 5, "123456789", Pair, "SV"},
    {"TA", 3, "1234", Pair, "TA"},
    {"4X", 3, "146", Pair, "4X"},
    {"4Z", 2, "145", Pair, "4X"},
    {"5B", 1, "4", Pair, "5B"},
    {"9H", 1, "135", Pair, "9H"},
    // Asia and the Middle East
    {"JA", 18, kAll, Pair, "JA"},
    {"JH", 6, kAll, Pair, "JA"},
    {"JR", 4, kAll, Pair, "JA"},
    {"HL", 4, "12345", Pair, "HL"},
    {"DS", 2, "12345", Pair, "HL"},
    {"BY", 3, "1234", Pair, "BY"},
    {"BG", 3, kAll, Pair, "BY"},
    {"BD", 2, kAll, Pair, "BY"},
    {"BV", 1, "2345", Pair, "BV"},
    {"YB", 7, kAll, Pair, "YB"},
    {"YC", 3, kAll, Pair, "YB"},
    {"DU", 2, "123456789", Pair, "DU"},
    {"9M", 2, "2468", Pair, "9M"},
    {"HS", 2, "0", Pair, "HS"},
    {"VU", 3, "23", Pair, "VU"},
    {"9V", 1, "1", Pair, "9V"},
    {"A6", 1, "1", Pair, "A6"},
    {"A4", 1, "1", Pair, "A4"},
    {"HZ", 1, "1", Pair, "HZ"},
    {"9K", 1, "2", Pair, "9K"},
    // Oceania, South America and Africa
    {"VK", 8, "12345678", Pair, "VK"},
    {"ZL", 4, "1234", Pair, "ZL"},
    {"PY", 10, "12345678", Pair, "PY"},
    {"PU", 3, "12345", Pair, "PY"},
    {"LU", 5, kAll, Pair, "LU"},
    {"CE", 3, "12345678", Pair, "CE"},
    {"CX", 2, kAll, Pair, "CX"},
    {"HK", 2, "134", Pair, "HK"},
    {"YV", 2, "1456", Pair, "YV"},
    {"OA", 1, "4", Pair, "OA"},
    {"CO", 1, "2678", Pair, "CO"},
    {"ZS", 4, "123456", Pair, "ZS"},
};

} // namespace

std::span<const PrefixWeight> PrefixTable() {
    return kTable;
}

} // namespace kelvo::calls
