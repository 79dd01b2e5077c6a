// UnitFunc: small text and file helpers shared by the trainer and the setup program.
#include "UnitFunc.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

std::u32string MidText(std::u32string_view text, long long start, long long count) {
    if (start < 1 || count <= 0 || static_cast<unsigned long long>(start) > text.size())
        return {};
    return std::u32string(
        text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::u32string FirstText(std::u32string_view text, std::size_t n) {
    return std::u32string(text.substr(0, n));
}

std::u32string LastText(std::u32string_view text, std::size_t n) {
    return std::u32string(text.substr(text.size() - std::min(n, text.size())));
}

namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::runtime_error FileError(const char* what, const std::string& path, int error) {
    return std::runtime_error(std::string(what) + " \"" + path + "\". " + std::strerror(error));
}

// Closes its descriptor when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }
    int get() const { return fd_; }
    int Close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// The new file under its temporary name: removed again unless it was renamed into place.
class TemporaryFile {
public:
    // Created with the mode (less the umask) from the start: mkstemp would make it 0600,
    // and reading the umask to correct that means changing it, for every thread at once.
    TemporaryFile(const std::string& dest, mode_t mode) {
        const std::size_t slash = dest.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : dest.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? dest : dest.substr(slash + 1);
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folder + "." + name + "." + RandomSuffix(random);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0 || errno != EEXIST)
                break;
        }
        if (fd_ < 0)
            path_.clear();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    bool Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }
    // Puts the file in the place of dest; false with errno set when that fails.
    bool RenameTo(const std::string& dest) {
        if (::rename(path_.c_str(), dest.c_str()) != 0)
            return false;
        path_.clear();
        return true;
    }

private:
    static std::string RandomSuffix(std::random_device& random) {
        static constexpr char kLetters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string suffix(6, 'x');
        for (char& c : suffix)
            c = kLetters[random() % (sizeof kLetters - 1)];
        return suffix;
    }

    std::string path_;
    int fd_ = -1;
};

// Reads up to size bytes, fewer only at the end of the file.
std::size_t ReadSome(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("Stream read error");
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void WriteAll(int fd, const char* buffer, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("Stream write error");
        buffer += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

std::int64_t CopyFilePart(const std::string& Source, const std::string& Dest, std::int32_t Offset,
                          std::int32_t Count) {
    FileHandle source(::open(Source.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        throw FileError("Cannot open file", Source, errno);
    struct stat info {};
    if (::fstat(source.get(), &info) != 0)
        throw FileError("Cannot open file", Source, errno);
    if (S_ISDIR(info.st_mode))
        throw FileError("Cannot open file", Source, EISDIR);

    TemporaryFile dest(Dest, info.st_mode & 0777);
    if (dest.fd() < 0)
        throw FileError("Cannot create file", Dest, errno);

    const bool whole = Count == 0;
    if (!whole && (Offset < 0 || Count < 0 || ::lseek(source.get(), Offset, SEEK_SET) < 0))
        throw std::runtime_error("Stream read error");

    std::vector<char> buffer(kChunk);
    std::int64_t copied = 0;
    for (;;) {
        const std::size_t wanted =
            whole ? kChunk
                  : std::min<std::size_t>(kChunk, static_cast<std::size_t>(Count - copied));
        if (wanted == 0)
            break;
        const std::size_t got = ReadSome(source.get(), buffer.data(), wanted);
        if (got < wanted && !whole)
            throw std::runtime_error("Stream read error");
        WriteAll(dest.fd(), buffer.data(), got);
        copied += static_cast<std::int64_t>(got);
        if (got < wanted)
            break;
    }

    // On disk before the rename, so that a crash leaves the old file or the new one.
    if (::fsync(dest.fd()) != 0 || !dest.Close())
        throw std::runtime_error("Stream write error");
    if (!dest.RenameTo(Dest))
        throw FileError("Cannot create file", Dest, errno);
    return copied;
}

} // namespace kelvo
