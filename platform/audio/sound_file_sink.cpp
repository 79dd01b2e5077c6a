// A sink that encodes the timeline into a sound file (WAV, FLAC, Ogg Vorbis, MP3).
#include "audio/sound_file_sink.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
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

// The rates MPEG audio knows. Checked before libsndfile is asked: its own refusal of
// another rate leaves LAME's encoder state behind (a leak in the library).
constexpr int kMp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr const char* kMp3RateReason =
    "MP3 takes only the sample rates 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 "
    "and 48000";

int FormatOf(std::string_view path) {
    for (const auto& t : kTypes)
        if (EndsWithIgnoringCase(path, t.extension))
            return t.format;
    return 0;
}

// A new file beside the target, created with the usual rights less the umask.
int CreateTemporary(const std::string& path, std::string& temporary) {
    const std::filesystem::path target(path);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", random());
        // Appended piece by piece: GCC 12 at -O3 falsely reports -Wrestrict for
        // "." + std::string.
        std::string name = ".";
        name += target.filename().string();
        name += suffix;
        temporary = (target.parent_path() / name).string();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
    if (std::filesystem::is_directory(path_))
        fail("Cannot create file", std::strerror(EISDIR));
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG &&
        std::find(std::begin(kMp3Rates), std::end(kMp3Rates), sampleRate) == std::end(kMp3Rates))
        fail("Cannot create file", kMp3RateReason);
    fd_ = CreateTemporary(path_, temporary_);
    if (fd_ < 0)
        fail("Cannot create file", std::strerror(errno));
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
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
    fd_ = -1;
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
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        fail("Cannot create file", std::strerror(error));
    }
}

} // namespace kelvo::audio
