// The modem-status lines of a serial port, where a key or a paddle is wired: the source of
// their changes, behind an interface so that tests drive it on a virtual clock.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo {

// The input lines a key can close, as bits of a set.
enum class ModemLine : unsigned { Cts = 1, Dsr = 2, Dcd = 4, Ri = 8 };
using ModemLineSet = unsigned;

inline constexpr ModemLine kModemLines[] = {ModemLine::Cts, ModemLine::Dsr, ModemLine::Dcd,
                                            ModemLine::Ri};

inline bool Has(ModemLineSet set, ModemLine line) {
    return (set & static_cast<unsigned>(line)) != 0;
}

// "CTS", "DSR", "DCD", "RI".
std::string_view ModemLineName(ModemLine line);

// A port that cannot be opened or that failed: the message says why, for the learner.
class SerialKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One port's lines. Open, Wait and Read run on one thread (the reader's); Wake may be
// called from any other, at any time, also again.
class ModemLines {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~ModemLines() = default;
    // Opens the port and raises RTS and DTR, which supply the key. Throws SerialKeyError.
    virtual void Open(const std::string& path) = 0;
    // Blocks until an input line changes: true; false once Wake() was called, even when
    // that came before the wait. Throws SerialKeyError when the port fails (unplugged).
    virtual bool Wait() = 0;
    // The input lines that are on now. Throws SerialKeyError when the port fails.
    virtual ModemLineSet Read() = 0;
    // Ends a wait under way or to come.
    virtual void Wake() = 0;
    // The clock the changes are timed on: the monotonic clock, or a test's virtual one.
    virtual TimePoint Now() const = 0;
};

} // namespace kelvo
