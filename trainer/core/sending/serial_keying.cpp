// A key or paddles on a serial port's lines, turned into presses and releases of a keying
// session.
#include "sending/serial_keying.h"

namespace kelvo {

void SerialKeying::SetWiring(SerialWiring wiring, KeyingSession& session, KeyTime at) {
    if (wiring == wiring_)
        return;
    // What the old lines held is let go; the new lines count from as they are.
    Lost(session, at);
    wiring_ = wiring;
}

void SerialKeying::Opened(ModemLineSet lines) {
    lines_ = lines;
}

void SerialKeying::Press(bool dash, bool down, KeyingSession& session, KeyTime at) {
    if (session.options().key == SendingKey::Straight) {
        if (!dash)
            down ? session.StraightDown(StraightInput::Serial, at)
                 : session.StraightUp(StraightInput::Serial, at);
        return;
    }
    const Paddle paddle = dash ? Paddle::Right : Paddle::Left;
    down ? session.PaddleDown(paddle, at) : session.PaddleUp(paddle, at);
}

void SerialKeying::Lines(ModemLineSet lines, KeyTime at, KeyingSession& session) {
    const ModemLineSet before = lines_;
    lines_ = lines;
    // Releases first: a paddle let go as the other is pressed at the same instant is no
    // squeeze.
    for (const bool down : {false, true})
        for (const bool dash : {false, true}) {
            const ModemLine line = dash ? wiring_.dash : wiring_.key;
            const bool was = Has(before, line);
            const bool is = Has(lines, line);
            if (was != is && is == down)
                Press(dash, down, session, at);
        }
}

void SerialKeying::Lost(KeyingSession& session, KeyTime at) {
    for (const bool dash : {false, true})
        Press(dash, false, session, at);
}

} // namespace kelvo
