// A serial port's modem lines through the kernel: open, raise RTS and DTR, wait on the
// input lines with TIOCMIWAIT, read them with TIOCMGET.
#pragma once

#include "serial/modem_lines.h"

#include <pthread.h>

#include <atomic>
#include <string>
#include <vector>

namespace kelvo::serial {

// TIOCMIWAIT has no timeout, and closing the descriptor from another thread neither wakes
// it (the wait holds its own reference to the open file) nor is safe (the number may be
// reused at once). So Wake() sets a flag and sends the waiting thread kWakeSignal, whose
// handler does nothing and is installed without SA_RESTART: the wait returns EINTR and
// sees the flag. A signal that lands between the flag's check and the wait is lost; the
// reader (SerialKeyReader::Stop) therefore wakes again until the thread has left. The
// descriptor is closed by the destructor, once no thread uses it.
class SerialPort : public ModemLines {
public:
    SerialPort();
    ~SerialPort() override;

    void Open(const std::string& path) override;
    bool Wait() override;
    ModemLineSet Read() override;
    void Wake() override;
    TimePoint Now() const override;

    // The real-time signal that ends a wait; the process uses it for nothing else.
    static int WakeSignal();

private:
    [[noreturn]] void Failed(const char* what, int error) const;

    std::string path_;
    int fd_ = -1;
    std::atomic<bool> waking_{false};
    std::atomic<bool> waiting_{false};
    pthread_t waiter_{};
};

// Why the port at `path` cannot be opened, after open() failed with `error`: a message for
// the learner. A port the user may not open names the group that grants access (the
// device file's group).
std::string OpenFailure(const std::string& path, int error);

// The serial ports there are: /dev/ttyUSB*, /dev/ttyACM* (USB adapters) and the /dev/ttyS*
// that have a UART behind them, in natural order.
std::vector<std::string> SerialPortPaths();

} // namespace kelvo::serial
