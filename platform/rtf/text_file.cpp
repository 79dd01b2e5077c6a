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
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace kelvo::rtf {

namespace {

[[noreturn]] void Fail(const char* pattern, const QString& path, const QString& reason) {
    // Both at once, so a "%2" in the path is not taken for the reason.
    const QString message =
        QString::fromUtf8(pattern).arg(QFileInfo(path).absoluteFilePath(), reason);
    throw std::runtime_error(message.toStdString());
}

// Why QSaveFile could not start the file. For a file it may not replace, it gives its own
// words; say it as the system does.
QString CreateFailureReason(const QString& path, const QSaveFile& file) {
    if (QFileInfo::exists(path) && access(QFile::encodeName(path).constData(), W_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return file.errorString();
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
    // emptied and written in place, as long as the user may write it.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        Fail("Cannot create file \"%1\". %2", path, CreateFailureReason(path, file));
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
