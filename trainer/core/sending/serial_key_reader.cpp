// The thread that waits on a serial port's lines and times each change at once.
#include "sending/serial_key_reader.h"

#include <chrono>

namespace kelvo {

SerialKeyReader::SerialKeyReader(std::unique_ptr<ModemLines> lines, std::string path,
                                 std::function<void()> notify)
    : lines_(std::move(lines)), path_(std::move(path)), notify_(std::move(notify)),
      thread_([this] { Run(); }) {}

SerialKeyReader::~SerialKeyReader() {
    Stop();
}

void SerialKeyReader::Push(SerialEvent event) {
    {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    if (notify_)
        notify_();
}

void SerialKeyReader::Run() {
    try {
        lines_->Open(path_);
        ModemLineSet last = lines_->Read();
        Push({SerialEvent::Kind::Opened, last, lines_->Now(), {}});
        while (lines_->Wait()) {
            // The time is taken as the wait returns: the change was just now.
            const ModemLines::TimePoint at = lines_->Now();
            const ModemLineSet now = lines_->Read();
            if (now == last)
                continue; // a line went and came back before it was read, or another line
            last = now;
            Push({SerialEvent::Kind::Lines, now, at, {}});
        }
    } catch (const SerialKeyError& e) {
        Push({SerialEvent::Kind::Failed, 0, lines_->Now(), e.what()});
    } catch (const std::exception& e) {
        Push({SerialEvent::Kind::Failed, 0, lines_->Now(),
              "The serial key stopped: " + std::string(e.what())});
    }
    const std::lock_guard lock(mutex_);
    done_ = true;
    ended_.notify_all();
}

std::vector<SerialEvent> SerialKeyReader::Take() {
    const std::lock_guard lock(mutex_);
    std::vector<SerialEvent> events;
    events.swap(events_);
    return events;
}

bool SerialKeyReader::Ended() const {
    const std::lock_guard lock(mutex_);
    return done_;
}

void SerialKeyReader::Stop() {
    if (!thread_.joinable())
        return;
    std::unique_lock lock(mutex_);
    while (!done_) {
        lock.unlock();
        lines_->Wake();
        lock.lock();
        ended_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
    }
    lock.unlock();
    thread_.join();
    notify_ = nullptr;
}

} // namespace kelvo
