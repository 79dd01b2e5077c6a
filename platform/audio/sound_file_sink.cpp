// A sink that encodes the timeline into a sound file (WAV, FLAC, Ogg Vorbis, MP3).
#include "audio/sound_file_sink.h"

#include "audio/removed_on_signal.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kelvo::audio {

namespace {

constexpr struct {
    std::string_view extension;
    SoundFileType type;
    int format;
} kTypes[] = {
    // RF64 turns itself into plain WAV below 4 GB; a long text at 48 kHz can pass it.
    {".wav", SoundFileType::Wav, SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
    {".flac", SoundFileType::Flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {".ogg", SoundFileType::Ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {".mp3", SoundFileType::Mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(
               end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
               [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

constexpr const char* kMp3RateReason =
    "MP3 takes only the sample rates 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 "
    "and 48000";

int FormatOf(std::string_view path) {
    for (const auto& t : kTypes)
        if (EndsWithIgnoringCase(path, t.extension))
            return t.format;
    return 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name stands for: a symbolic link is followed to its end, so the export
// writes through it and the link stays. Sets errno and returns "" for a loop.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path; // a missing file is made under this name
        char to[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
        if (n < 0 || n == static_cast<ssize_t>(sizeof to))
            return path; // gone meanwhile, or too long: opening it will say why
        path = to[0] == '/' ? std::string(to, std::size_t(n))
                            : FolderOf(path) + "/" + std::string(to, std::size_t(n));
    }
    errno = ELOOP;
    return {};
}

// A short name of our own in the folder: a target name of any allowed length still
// leaves room for it.
std::string TemporaryName(const std::string& folder) {
    static std::random_device random;
    char name[32];
    std::snprintf(name, sizeof name, "/.kelvo-%08x", random());
    return folder + name;
}

// A named file beside the target, created with the usual rights less the umask; for
// file systems without unnamed files.
int CreateNamed(const std::string& folder, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(folder);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the unnamed file a name in the folder, without replacing anything.
bool LinkUnnamed(int fd, const std::string& folder, std::string& temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc, the descriptor itself; that needs a privilege most users lack.
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

std::optional<SoundFileType> SoundFileTypeOf(std::string_view path) {
    for (const auto& t : kTypes)
        if (EndsWithIgnoringCase(path, t.extension))
            return t.type;
    return std::nullopt;
}

SoundFileSink::SoundFileSink(const std::string& path, int sampleRate)
    : path_(std::filesystem::absolute(path).lexically_normal().string()), rate_(sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = FormatOf(path_);
    if (info.format == 0)
        fail("Cannot create file", kUnknownSoundFileType);
    target_ = FollowLinks(path_);
    if (target_.empty())
        fail("Cannot create file", std::strerror(errno));
    struct stat existing {};
    const bool replacing = ::stat(target_.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        fail("Cannot create file", std::strerror(EISDIR));
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG &&
        !SoundFileTakesRate(SoundFileType::Mp3, sampleRate))
        fail("Cannot create file", kMp3RateReason);
    // A file the user may not write is not replaced, as "Save as ..." does not.
    if (replacing && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
        fail("Cannot create file", std::strerror(errno));

    // Unnamed until it is whole, so neither a crash nor a kill leaves anything behind.
    const std::string folder = FolderOf(target_);
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        fd_ = CreateNamed(folder, temporary_);
        if (fd_ >= 0)
            removed_ = std::make_unique<RemovedOnSignal>(temporary_);
    }
    if (fd_ < 0)
        fail("Cannot create file", std::strerror(errno));
    // The replaced file's rights and group stay; the group only where the user may give it.
    if (replacing) {
        if (::fchmod(fd_, existing.st_mode & 0777) != 0)
            fail("Cannot create file", std::strerror(errno));
        if (::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid) != 0) {
            // Not a member of that group: the file gets the user's own, as a new file would.
        }
    }
    file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
    if (!file_)
        fail("Cannot create file", sf_strerror(nullptr));
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64)
        sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

SoundFileSink::~SoundFileSink() {
    discard();
}

void SoundFileSink::discard() {
    if (file_)
        sf_close(file_);
    file_ = nullptr;
    if (fd_ >= 0)
        ::close(fd_); // an unnamed file goes with it
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    removed_.reset();
}

void SoundFileSink::fail(const char* what, const std::string& reason) {
    const std::string message = std::string(what) + " \"" + path_ + "\". " + reason;
    discard();
    throw std::runtime_error(message);
}

void SoundFileSink::write(std::span<const Sample> samples) {
    if (!file_)
        throw std::logic_error("SoundFileSink: written after commit");
    const auto n = static_cast<sf_count_t>(samples.size());
    if (sf_write_short(file_, samples.data(), n) != n)
        fail("Cannot write file", sf_strerror(file_));
    frames_ += n;
}

void SoundFileSink::commit() {
    if (!file_)
        throw std::logic_error("SoundFileSink: committed twice");
    // The encoders write their last frames on closing: only then is the file whole.
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (closed != 0)
        fail("Cannot write file", sf_error_number(closed));
    // On the disk before it takes the target's name, so a crash leaves the old file or
    // the whole new one.
    if (::fsync(fd_) != 0)
        fail("Cannot write file", std::strerror(errno));
    if (temporary_.empty()) {
        // A name of its own first: rename() then replaces the target in one step.
        if (!LinkUnnamed(fd_, FolderOf(target_), temporary_)) {
            const int error = errno;
            temporary_.clear();
            fail("Cannot create file", std::strerror(error));
        }
        removed_ = std::make_unique<RemovedOnSignal>(temporary_);
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0)
        fail("Cannot create file", std::strerror(errno));
    temporary_.clear();
    removed_.reset();
    // The new name on the disk too.
    const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
        const int error = errno;
        ::close(folder);
        if (!synced)
            fail("Cannot write file", std::strerror(error));
    }
}

bool SoundFileTakesRate(SoundFileType type, int sampleRate) {
    return type != SoundFileType::Mp3 ||
           std::find(std::begin(kMp3SampleRates), std::end(kMp3SampleRates), sampleRate) !=
               std::end(kMp3SampleRates);
}

} // namespace kelvo::audio
