// A serial port's modem lines through the kernel.
#include "serial/serial_port.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace kelvo::serial {

namespace {

// Turns a serial port's input lines into a blocking wait and a snapshot of the lines that are on.
// Open must come first, since Wait and Read work on the descriptor it stores, and one reader
// thread then alternates between them. Wake, from another thread, sets a flag and signals the
// reader; this empty handler exists so that the signal interrupts the ioctl instead of ending the
// process. Errors from the kernel become SerialKeyError messages through OpenFailure and Failed.
// SerialPortPaths stands apart and lists the paths that can be offered to Open.
void Nothing(int) {}

// A signal's handler belongs to the whole process, so one installation serves every SerialPort,
// whichever thread constructs the first.
void InstallWakeHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = Nothing;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the wait must return EINTR
        sigaction(SerialPort::WakeSignal(), &action, nullptr);
    });
}

std::string Errno(int error) {
    return std::strerror(error);
}

// Translates the kernel's TIOCM bits into the ModemLine set. Output bits such as RTS and DTR are
// dropped, so the supply lines do not show up as keys.
ModemLineSet LinesOf(int bits) {
    ModemLineSet lines = 0;
    if (bits & TIOCM_CTS)
        lines |= static_cast<unsigned>(ModemLine::Cts);
    if (bits & TIOCM_DSR)
        lines |= static_cast<unsigned>(ModemLine::Dsr);
    if (bits & TIOCM_CD)
        lines |= static_cast<unsigned>(ModemLine::Dcd);
    if (bits & TIOCM_RI)
        lines |= static_cast<unsigned>(ModemLine::Ri);
    return lines;
}

} // namespace

// A function rather than a constant, because SIGRTMIN is a run-time value in glibc.
int SerialPort::WakeSignal() {
    return SIGRTMIN + 3;
}

SerialPort::SerialPort() {
    InstallWakeHandler();
}

SerialPort::~SerialPort() {
    if (fd_ >= 0)
        ::close(fd_); // HUPCL lowers RTS and DTR again
}

std::string OpenFailure(const std::string& path, int error) {
    if (error == ENOENT || error == ENODEV || error == ENXIO)
        return "There is no serial port " + path +
               ": plug the adapter in, press \"Refresh\" and choose its port.";
    if (error == EACCES || error == EPERM) {
        struct stat st {};
        // Only a group other than root's (gid 0) is suggested. When the file cannot be examined or
        // its group has no entry, the general advice below is given instead.
        if (::stat(path.c_str(), &st) == 0 && st.st_gid != 0) {
            if (const struct group* g = ::getgrgid(st.st_gid))
                return "Access denied: you may not open " + path +
                       ": add yourself to the group \"" + g->gr_name + "\" (sudo adduser $USER " +
                       g->gr_name + "), then log in again.";
        }
        return "Access denied: you may not open " + path + ": ask for read and write access to it.";
    }
    if (error == EBUSY)
        return "The serial port " + path + " is in use by another program.";
    return "Cannot open the serial port " + path + ": " + Errno(error) + ".";
}

void SerialPort::Open(const std::string& path) {
    path_ = path;
    // O_NOCTTY keeps the port from becoming the controlling terminal, and O_CLOEXEC keeps it from
    // leaking into programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw SerialKeyError(OpenFailure(path, errno));
    // Stored before the steps below, which can throw: the destructor then still closes the
    // descriptor.
    fd_ = fd;
    // Not blocking was only for the open (no wait for a carrier); the ioctls block.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0)
        Failed("cannot be set up", errno);
    const int supply = TIOCM_RTS | TIOCM_DTR;
    // TIOCMBIS sets just the bits given and leaves the other output lines as they are.
    if (::ioctl(fd_, TIOCMBIS, &supply) < 0) {
        const int error = errno;
        if (error == ENOTTY || error == EINVAL)
            throw SerialKeyError(path + " is not a serial port with modem lines: choose the "
                                        "port of your adapter.");
        Failed("cannot raise RTS and DTR", error);
    }
}

// Turns an errno value into the exception for a port that was already open. The codes of a
// vanished device get their own advice; for the others, `what` continues the sentence after the
// path. Callers pass the error in because later calls may overwrite errno.
void SerialPort::Failed(const char* what, int error) const {
    if (error == EIO || error == ENODEV || error == ENXIO || error == ENOENT)
        throw SerialKeyError("The serial port " + path_ +
                             " is gone (was the adapter unplugged?): the keying has stopped. "
                             "Plug it in and choose its port again.");
    throw SerialKeyError("The serial port " + path_ + " " + what + " (" + Errno(error) +
                         "): the keying has stopped.");
}

// The first call records its thread as the one to signal and unblocks the wake signal there, since
// a thread may have inherited a mask that blocks it. Later calls skip this, so the waits must stay
// on that same thread.
bool SerialPort::Wait() {
    if (!waiting_) {
        // Only this thread waits: the thread is known before Wake() may signal it.
        waiter_ = ::pthread_self();
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, WakeSignal());
        ::pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);
        // Set last: a Wake() that reads true here also sees the finished waiter_.
        waiting_ = true;
    }
    const int watched = TIOCM_CTS | TIOCM_DSR | TIOCM_CD | TIOCM_RNG;
    while (!waking_) {
        // The flag is read again after a change, so a Wake() that arrived together with it wins
        // and the result is false.
        if (::ioctl(fd_, TIOCMIWAIT, watched) == 0)
            return !waking_;
        const int error = errno;
        // Any handled signal can end the ioctl this way. The loop condition tells them apart: with
        // the flag set the wait ends, otherwise it starts again.
        if (error == EINTR)
            continue;
        if (error == ENOTTY || error == EINVAL)
            throw SerialKeyError("The serial port " + path_ +
                                 " cannot report the changes of its lines, so it cannot "
                                 "serve as a key.");
        Failed("failed", error);
    }
    return false;
}

ModemLineSet SerialPort::Read() {
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) < 0) {
        const int error = errno;
        if (error == ENOTTY || error == EINVAL)
            throw SerialKeyError(path_ + " is not a serial port with modem lines: choose the "
                                         "port of your adapter.");
        Failed("cannot be read", error);
    }
    return LinesOf(bits);
}

// The flag goes up before the signal, so the interrupted wait finds it set. Before the first
// Wait() there is no thread to signal, and the flag alone makes that wait return false. It is not
// lowered again, so later waits return false too.
void SerialPort::Wake() {
    waking_ = true;
    if (waiting_)
        ::pthread_kill(waiter_, WakeSignal());
}

ModemLines::TimePoint SerialPort::Now() const {
    return std::chrono::steady_clock::now();
}

std::vector<std::string> SerialPortPaths() {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code ec;
    // With the error code, a /dev that cannot be opened gives an empty list rather than an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        const bool usb = name.starts_with("ttyUSB") || name.starts_with("ttyACM");
        bool uart = false;
        if (name.starts_with("ttyS")) {
            // Most ttyS nodes have no UART behind them: sysfs gives their type as 0.
            std::ifstream type("/sys/class/tty/" + name + "/type");
            int t = 0;
            uart = type >> t && t != 0;
        }
        if (usb || uart)
            found.push_back(entry.path().string());
    }
    // ttyUSB2 before ttyUSB10.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        // Counts the digits at the end: "/dev/ttyUSB10" has 13 characters and its last non-digit
        // at index 10, so 13 - 11 = 2. For a string of digits alone, npos + 1 wraps to 0 and the
        // whole length counts.
        const auto digits = [](const std::string& s) {
            return s.size() - (s.find_last_not_of("0123456789") + 1);
        };
        const std::string ap = a.substr(0, a.size() - digits(a));
        const std::string bp = b.substr(0, b.size() - digits(b));
        if (ap != bp)
            return ap < bp;
        // With equal prefixes, fewer digits mean the smaller number, so no conversion that could
        // overflow is needed: ttyUSB2 (1 digit) precedes ttyUSB10 (2). Equal lengths compare
        // correctly as text.
        if (digits(a) != digits(b))
            return digits(a) < digits(b);
        return a < b;
    });
    return found;
}

} // namespace kelvo::serial
