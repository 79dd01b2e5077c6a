// Opening and saving the trainer's text files.
#include "rtf/text_file.h"

#include "rtf/rtf_writer.h"
#include "rtf/text_data.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo::rtf {

namespace {

[[noreturn]] void Fail(const char* pattern, const QString& path, const QString& reason) {
    // Both at once, so a "%2" in the path is not taken for the reason.
    const QString message =
        QString::fromUtf8(pattern).arg(QFileInfo(path).absoluteFilePath(), reason);
    throw std::runtime_error(message.toStdString());
}

// Checked as the file system checks the user (effective and file-system ids).
bool MayWrite(const QString& path) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// Why QSaveFile could not start the file. For a file it may not replace, it gives its own
// words; say it as the system does.
QString CreateFailureReason(const QString& path, const QSaveFile& file) {
    if (QFileInfo::exists(path) && !MayWrite(path))
        return QString::fromLocal8Bit(std::strerror(errno));
    return file.errorString();
}

// The file itself (a symlink's target) when it is a regular file the user may write, in
// a folder that refuses new files, where no temporary file can be made beside it; "" for
// any other.
QString OnlyWritableInPlace(const QString& path) {
    const QFileInfo info(QFileInfo(path).canonicalFilePath());
    if (!info.isFile() || MayWrite(info.absolutePath()) || errno != EACCES)
        return {};
    return MayWrite(info.filePath()) ? info.filePath() : QString();
}

bool WriteAllAt(int fd, const std::string& data) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = pwrite(fd, data.data() + done, data.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool ReadAll(int fd, std::string& data) {
    char block[65536];
    for (;;) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        data.append(block, std::size_t(n));
    }
}

// Writes the text over the file itself, keeping what it held until the text is wholly
// on the disk: the new bytes go over the old ones from the start, the file is cut to
// their length only at the end, and on any failure the old bytes are written back.
// Written over, the old bytes keep their blocks, so they fit again on a full disk.
void SaveInPlace(const QString& path, const QString& file, const std::string& rtf) {
    const int fd = open(QFile::encodeName(file).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        Fail("Cannot create file \"%1\". %2", path, QString::fromLocal8Bit(std::strerror(errno)));
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    std::string old;
    if (!ReadAll(fd, old))
        throw std::runtime_error("Failed to Save Stream"); // nothing written yet
    const bool written = WriteAllAt(fd, rtf) &&
                         (rtf.size() >= old.size() || ftruncate(fd, off_t(rtf.size())) == 0) &&
                         fsync(fd) == 0;
    if (!written) {
        if (!WriteAllAt(fd, old) || ftruncate(fd, off_t(old.size())) != 0 || fsync(fd) != 0) {
            // Nothing more can be done; the error below is reported all the same.
        }
        throw std::runtime_error("Failed to Save Stream");
    }
}

} // namespace

RichText LoadTextFile(const QString& path) {
    // A pipe or a device would block the window forever, or never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        Fail("Cannot open file \"%1\". %2", path, QStringLiteral("Not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt words this one its own way; say it as the system does.
        const QString reason = QFileInfo(path).isDir()
                                   ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                   : file.errorString();
        Fail("Cannot open file \"%1\". %2", path, reason);
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Failed to Load Stream");
    return ReadTextData(std::string_view(data.constData(), std::size_t(data.size())));
}

void SaveTextFile(const QString& path, const RichText& text) {
    const std::string rtf = WriteRtf(text);
    QSaveFile file(path);
    // A folder the user may not write keeps no temporary file; then the chosen file is
    // written in place, as long as the user may write it, keeping its old text on failure.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (const QString target = OnlyWritableInPlace(path); !target.isEmpty()) {
            SaveInPlace(path, target, rtf);
            return;
        }
        Fail("Cannot create file \"%1\". %2", path, CreateFailureReason(path, file));
    }
    // A short text stays in the file's buffer until flush(): a full disk shows only there,
    // and commit() would not tell, putting an empty file in place of the old one.
    if (file.write(rtf.data(), qint64(rtf.size())) != qint64(rtf.size()) || !file.flush()) {
        file.cancelWriting();
        throw std::runtime_error("Failed to Save Stream");
    }
    if (!file.commit())
        throw std::runtime_error("Failed to Save Stream");
}

} // namespace kelvo::rtf
