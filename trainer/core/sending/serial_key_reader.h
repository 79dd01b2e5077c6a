// The thread that waits on a serial port's lines and times each change at once.
#pragma once

#include "serial/modem_lines.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvo {

// What the reader saw, in order: the port opened (with its lines as found), the lines
// changed, or the port failed (the last event; the reader has stopped).
struct SerialEvent {
    enum class Kind { Opened, Lines, Failed };
    Kind kind;
    ModemLineSet lines = 0;
    ModemLines::TimePoint at{};
    std::string message; // Failed: why, for the learner

    bool operator==(const SerialEvent&) const = default;
};

// Opens the port on its own thread and reports every change of the lines with the time it
// was woken for it. `notify` is called on that thread after each event is queued (the
// window posts itself a call to Take()); it must not block. Stop(), also the destructor,
// ends the thread: the wait is woken (see ModemLines::Wake) again and again until the
// thread has left it, so a wake that came just before the wait began is not lost; then
// the thread is joined and the port closed on the stopping thread.
class SerialKeyReader {
public:
    SerialKeyReader(std::unique_ptr<ModemLines> lines, std::string path,
                    std::function<void()> notify);
    ~SerialKeyReader();
    SerialKeyReader(const SerialKeyReader&) = delete;
    SerialKeyReader& operator=(const SerialKeyReader&) = delete;

    const std::string& path() const { return path_; }
    // The events since the last call, in order.
    std::vector<SerialEvent> Take();
    // Whether the thread has ended by itself or by Stop().
    bool Ended() const;
    void Stop();

private:
    void Run();
    void Push(SerialEvent event);

    std::unique_ptr<ModemLines> lines_;
    std::string path_;
    std::function<void()> notify_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<SerialEvent> events_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace kelvo
