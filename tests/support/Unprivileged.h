// Runs a check as a user who may not write where the test's files live.
// Tests and CI run as root, which writes anywhere; a refusal by file modes
// only shows for another user. As root the check runs in a child process
// that has become "nobody" (uid and gid 65534); otherwise in a child as
// the current user. Returns what the check returned (false when the child
// could not be made or did not end normally).
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

inline bool RunAsUnprivileged(const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
