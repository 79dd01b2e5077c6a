// A file name that is removed if SIGINT, SIGTERM or SIGHUP ends the program while it is held.
#include "audio/removed_on_signal.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace kelvo::audio {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSlots = 8; // exports at once

// Read by the handler, which may run at any moment on any thread: each name is written
// before its slot is marked taken, and only lock-free atomics and unlink() are used there.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> reserved{false};
    char path[PATH_MAX] = {};
};
Slot names[kSlots];
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RemoveAndEnd(int signal) {
    const int saved = errno;
    for (Slot& slot : names)
        if (slot.taken.load(std::memory_order_acquire))
            unlink(slot.path);
    errno = saved;
    // SA_RESETHAND put the default back: raised again, the signal ends the program as
    // it would have, once this handler returns.
    raise(signal);
}

void InstallOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : kSignals) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO))
                continue; // ignored, or someone else's
            struct sigaction action {};
            action.sa_handler = RemoveAndEnd;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND;
            sigaction(signal, &action, nullptr);
        }
    });
}

} // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return;
    InstallOnce();
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (!names[i].reserved.compare_exchange_strong(expected, true))
            continue;
        std::memcpy(names[i].path, path.c_str(), path.size() + 1);
        names[i].taken.store(true, std::memory_order_release);
        slot_ = i;
        return;
    }
}

RemovedOnSignal::~RemovedOnSignal() {
    if (slot_ < 0)
        return;
    names[slot_].taken.store(false, std::memory_order_release);
    names[slot_].reserved.store(false, std::memory_order_release);
}

} // namespace kelvo::audio
