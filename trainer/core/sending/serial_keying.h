// A key or paddles on a serial port's lines, turned into presses and releases of a keying
// session.
#pragma once

#include "sending/keying_session.h"
#include "serial/modem_lines.h"

namespace kelvo {

// Which line the straight key (or the dot paddle) closes, and which the dash paddle. The
// common wiring: CTS and DSR, supplied by RTS and DTR.
struct SerialWiring {
    ModemLine key = ModemLine::Cts;
    ModemLine dash = ModemLine::Dsr;

    bool operator==(const SerialWiring&) const = default;
};

// A line going on presses what is wired to it, going off releases it: the straight key on
// a straight-key session, the left paddle (dots, unless reversed) and the right one on an
// iambic one. Lines found on when the port opens count as released, so a line held on by
// the adapter or the wiring sounds no endless tone.
class SerialKeying {
public:
    void SetWiring(SerialWiring wiring, KeyingSession& session, KeyTime at);
    const SerialWiring& wiring() const { return wiring_; }

    // The lines as the port opened.
    void Opened(ModemLineSet lines);
    // The lines changed at `at`.
    void Lines(ModemLineSet lines, KeyTime at, KeyingSession& session);
    // The port is gone: what it held is let go at `at`.
    void Lost(KeyingSession& session, KeyTime at);

private:
    void Press(bool dash, bool down, KeyingSession& session, KeyTime at);

    SerialWiring wiring_;
    ModemLineSet lines_ = 0;
};

} // namespace kelvo
