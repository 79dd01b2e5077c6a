// The modem-status lines of a serial port.
#include "serial/modem_lines.h"

namespace kelvo {

std::string_view ModemLineName(ModemLine line) {
    switch (line) {
    case ModemLine::Cts:
        return "CTS";
    case ModemLine::Dsr:
        return "DSR";
    case ModemLine::Dcd:
        return "DCD";
    case ModemLine::Ri:
        return "RI";
    }
    return "?";
}

} // namespace kelvo
