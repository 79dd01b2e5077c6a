// Root's file access checked as an unprivileged user's, for cases of permissions while
// the tests run as root.
#pragma once

#include <QString>

#include <sys/types.h>

namespace kelvo::test {

// While it lives, the calling thread's file access is checked as user and group 65534's
// when the test runs as root (the file-system ids, which drop root's override of the
// mode bits); otherwise the test already runs unprivileged and nothing changes.
class ActingUnprivileged {
public:
    static constexpr uid_t kUser = 65534;

    ActingUnprivileged();
    ~ActingUnprivileged();
    ActingUnprivileged(const ActingUnprivileged&) = delete;
    ActingUnprivileged& operator=(const ActingUnprivileged&) = delete;

    bool active() const { return active_; }

    // Gives the file to the user the checks act as; false when that fails.
    static bool GiveToActingUser(const QString& path);

private:
    bool active_ = true;
    bool switched_ = false;
};

} // namespace kelvo::test
