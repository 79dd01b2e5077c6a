// Realistic amateur callsigns, drawn by how often their prefixes are heard on the air.
#pragma once

#include "calls/prefix_table.h"
#include "calls/seeded_draw.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace kelvo::calls {

struct CallsignOptions {
    // Now and then a portable form: "DL1AB/P", "DL1AB/M", "DL1AB/QRP", "EA8/DL1AB".
    bool portable = false;
};

struct Callsign {
    std::string text;     // "KB1ABC", "EA8/DL1AB"
    std::size_t home = 0; // the PrefixTable() entry of the operator's own call
};

// The same seed gives the same calls on every platform.
class CallsignGenerator {
public:
    explicit CallsignGenerator(std::uint64_t seed, CallsignOptions options = {});

    std::string Next() { return Draw().text; }
    Callsign Draw();

private:
    std::string HomeCall(const PrefixWeight& entry);
    std::string HostPrefix(std::size_t home);

    std::mt19937_64 engine_;
    CallsignOptions options_;
    WeightedDraw prefixes_;
};

// Whether `text` has the form of a callsign, in capitals: a prefix (one or two letters, a
// letter and a digit, or a digit and a letter), one digit, and one to three letters; with
// or without a host prefix before ("EA8/", "DL/") or a portable part after ("/P", "/M",
// "/QRP", or a call area digit as in "W1AW/4"). Letters and digits ITU does not give as
// the start of a call (Q, 0, 1), and letter-digit prefixes of countries that hold a whole
// letter (K1, G4, F5 ...), make no prefix.
bool IsCallsign(std::string_view text);

} // namespace kelvo::calls
