// Small file systems a test program mounts for itself: full ones and read-only ones.
#include "private_mounts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kelvo::test {

namespace {
// Empty means mounting works. It starts out filled, so a ScratchFileSystem made before the
// namespace is set up mounts nothing.
QString noMounts = QStringLiteral("not checked: EnterPrivateMountNamespace() was not called");
}

// Each step runs only if the one before it succeeded, and the first failure leaves its reason in
// noMounts.
QString EnterPrivateMountNamespace() {
    if (geteuid() != 0)
        noMounts = QStringLiteral("mounting needs root");
    else if (unshare(CLONE_NEWNS) != 0)
        noMounts = QStringLiteral("no mount namespace of our own: ") + std::strerror(errno);
    // Mounts made here must not spread back to the system's namespace.
    else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        noMounts = QStringLiteral("mounts cannot be made private: ") + std::strerror(errno);
    else
        noMounts.clear();
    return noMounts;
}

QString WhyNoScratchFileSystem() {
    return noMounts;
}

ScratchFileSystem::ScratchFileSystem(const QString& folder, std::size_t bytes) : folder_(folder) {
    if (!noMounts.isEmpty())
        return;
    // For 65536 bytes this gives "size=65536,mode=0755". Zero must not be passed: tmpfs takes it
    // as no limit, and fill() would not stop at a small size.
    const QByteArray options = "size=" + QByteArray::number(qulonglong(bytes)) + ",mode=0755";
    mounted_ = mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     options.constData()) == 0;
}

ScratchFileSystem::~ScratchFileSystem() {
    // Detaching works even while a file in the folder is still open, where a plain unmount would
    // fail as busy.
    if (mounted_)
        umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

QString ScratchFileSystem::fill() {
    const QString path = folder_ + QStringLiteral("/filler");
    QFile file(path);
    // Unbuffered, so write() itself reports the full disk instead of a later flush.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QByteArray block(4096, 'f');
        while (file.write(block) == block.size()) {
        }
        // A last partial block may still fit.
        while (file.write(block.left(1)) == 1) {
        }
    }
    return path;
}

bool ScratchFileSystem::makeReadOnly() {
    // A remount replaces the flags, so those from the constructor are repeated. It fails while a
    // file there is open for writing.
    return mount(nullptr, QFile::encodeName(folder_).constData(), nullptr,
                 MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

} // namespace kelvo::test
