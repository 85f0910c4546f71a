#pragma once

#include <QString>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Read-only folders and full disks, made for one forked child: it gets mounts of its own (as root, or in a user
// namespace otherwise), so nothing it mounts is seen outside it. The child reports through its exit status.

namespace tidewisp::test {

// The child's exit status when this system lets it have no mounts of its own.
inline constexpr int noPrivateMounts = 77;

namespace detail {
inline bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::close(fd);
    return written;
}

inline bool enterPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const QByteArray uid = QByteArray::number(geteuid());
        const QByteArray gid = QByteArray::number(getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeProcFile("/proc/self/setgroups", "deny");
        if (!writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    }
    // Nothing mounted here may reach the parent's mounts (the type is ignored here; "none" keeps checkers quiet).
    return ::mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) == 0;
}
} // namespace detail

// Runs `body` in a forked child, with mounts of its own when asked; the result is the child's exit status
// (0 = all good). A child that hangs (a real message box waiting for a click) is ended after 30 s.
inline int runInChild(const std::function<int()>& body, bool privateMounts)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        alarm(30);
        const int status = !privateMounts || detail::enterPrivateMounts() ? body() : noPrivateMounts;
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline bool mountReadOnly(const QString& folder)
{
    const QByteArray path = folder.toLocal8Bit();
    return ::mount(path.constData(), path.constData(), "none", MS_BIND, nullptr) == 0 &&
           ::mount("none", path.constData(), "none", MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

inline bool mountTinyDisk(const QString& folder, const char* size)
{
    const QByteArray path = folder.toLocal8Bit();
    const QByteArray options = QByteArray("size=") + size;
    return ::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) == 0;
}

} // namespace tidewisp::test
