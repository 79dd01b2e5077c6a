// Root's file access checked as an unprivileged user's, for cases of permissions while
// the tests run as root.
#include "acting_user.h"

#include <QFile>

#include <sys/fsuid.h>
#include <unistd.h>

namespace kelvo::test {

ActingUnprivileged::ActingUnprivileged() {
    if (geteuid() != 0)
        return;
    // Group first: once the user is no longer root, the group could not change.
    setfsgid(kUser);
    setfsuid(kUser);
    switched_ = true;
    // Each call returns the id before it: asked again, they say whether it took.
    active_ = static_cast<uid_t>(setfsuid(kUser)) == kUser &&
              static_cast<gid_t>(setfsgid(kUser)) == kUser;
}

ActingUnprivileged::~ActingUnprivileged() {
    if (!switched_)
        return;
    setfsuid(0);
    setfsgid(0);
}

bool ActingUnprivileged::GiveToActingUser(const QString& path) {
    if (geteuid() != 0)
        return true;
    return chown(QFile::encodeName(path).constData(), kUser, kUser) == 0;
}

} // namespace kelvo::test
