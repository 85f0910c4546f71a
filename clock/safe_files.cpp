/*
 * Lets the clock read or save a file only when the path leads to a regular file. The kind and
 * owner are checked with stat() before opening and again with fstat() on the open descriptor, so a
 * pipe or device swapped in between is caught. Reads use that one descriptor with a bounded loop,
 * and the save check looks at a link itself with lstat() before following it.
 */
#include "clock/safe_files.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tidewisp {

namespace {

bool isAcceptable(const struct stat& status, Owner owner)
{
    // With Owner::User the file must also belong to the effective user id.
    return S_ISREG(status.st_mode) && (owner == Owner::Anyone || status.st_uid == geteuid());
}

// An open descriptor for reading, or -1. stat() first, so that a device is never opened (opening some has effects
// of its own); O_NONBLOCK and fstat() after, so that a pipe put in its place in between cannot block either.
int openRegularFile(const QString& path, Owner owner)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {
    };
    if (name.isEmpty() || ::stat(name.constData(), &before) != 0 || !isAcceptable(before, owner))
        return -1;
    int fd = -1;
    // open() is retried only when a signal interrupts it; any other failure gives -1.
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat opened {
    };
    // This check is on the file actually opened, which may differ from the one stat() saw.
    if (::fstat(fd, &opened) != 0 || !isAcceptable(opened, owner)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, Owner owner)
{
    const int fd = openRegularFile(path, owner);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[65536];
    // Each read asks for at most 64 KiB and never more than is still allowed. With maxBytes 100000
    // the reads ask 65536, then 34464. A maxBytes of zero or less returns an empty array without
    // reading.
    while (bytes.size() < maxBytes) {
        const auto wanted = static_cast<size_t>(std::min<qint64>(qint64(sizeof buffer), maxBytes - bytes.size()));
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // End of file ends the loop before maxBytes is reached; a short read just loops again.
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    ::close(fd);
    return bytes;
}

bool isReadableRegularFile(const QString& path, Owner owner)
{
    const int fd = openRegularFile(path, owner);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool maySaveOver(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {
    };
    // A missing entry is allowed because the save creates it; any other lstat() error refuses.
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT;
    struct stat target = entry;
    // A link that leads nowhere fails stat() and is refused.
    if (S_ISLNK(entry.st_mode) && ::stat(name.constData(), &target) != 0)
        return false;
    return isAcceptable(target, Owner::User);
}

bool isPrivateFolder(const QString& folder)
{
    struct stat status {
    };
    const QByteArray name = QFile::encodeName(folder);
    // Any group or other write bit fails, whatever the remaining permissions.
    return !name.isEmpty() && ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace tidewisp
