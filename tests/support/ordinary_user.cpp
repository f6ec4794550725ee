/*
 * Runs a test body as a non-root user: as root, a forked child drops its ids and runs the body,
 * and the parent reads the body's text from a pipe and judges the child's exit status.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 77;

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

[[noreturn]] void RunChild(int out, const std::function<std::string()>& body) {
    // The order is groups, then gid, then uid, because once the uid is dropped the others can no
    // longer be changed; the last check confirms root is really gone.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0 || geteuid() == 0)
        _exit(kCannotDrop);
    const std::string result = body();
    (void)WriteAll(out, result);
    // _exit skips the atexit handlers and static destructors the child shares with the parent.
    _exit(0);
}

}  // namespace

uid_t OrdinaryUid() {
    return geteuid() == 0 ? kNobody : geteuid();
}

gid_t OrdinaryGid() {
    return geteuid() == 0 ? kNobody : getegid();
}

std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        RunChild(pipeFds[1], body);
    }
    // The parent closes its write end so ReadAll sees end of file when the child exits; reading
    // before waitpid keeps a full pipe from stalling the child.
    close(pipeFds[1]);
    const std::string result = child > 0 ? ReadAll(pipeFds[0]) : "";
    close(pipeFds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return std::nullopt;
    // kCannotDrop means the child could not drop its ids, so the caller gets nothing and skips
    // rather than fails.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed";
    return result;
}

void GiveToOrdinaryUser(const std::string& path, mode_t mode) {
    if (geteuid() == 0 && chown(path.c_str(), OrdinaryUid(), OrdinaryGid()) != 0)
        ADD_FAILURE() << "cannot give " << path << " to the ordinary user";
    if (chmod(path.c_str(), mode) != 0) ADD_FAILURE() << "cannot set the mode of " << path;
}
