// Files in tests: whole contents read and written, and a disk that fills up on demand.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

namespace kelvo::test {

// The whole file, or "<unreadable>" when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

// Writes the whole file; false when that fails.
bool WriteFileBytes(const QString& path, const QByteArray& data);

// A file size limit for this process while it lives: writing past it fails as on a
// full disk, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

} // namespace kelvo::test
