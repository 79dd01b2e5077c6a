// A file name that is removed if SIGINT, SIGTERM or SIGHUP ends the program while it is held.
#pragma once

#include <string>

namespace kelvo::audio {

// For a file that must not outlive the program by accident, such as a half-written
// export: while the object lives, those signals first remove the file, then end the
// program as they would have. A signal the program ignores (nohup) stays ignored, and a
// handler installed by someone else stays theirs. What a crash or SIGKILL leaves cannot
// be removed this way; unnamed files (O_TMPFILE) cover that where the file system allows.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const std::string& path);
    ~RemovedOnSignal(); // forgets the name; the file stays
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // False when the name could not be taken on (too long, or too many at once).
    bool held() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

} // namespace kelvo::audio
