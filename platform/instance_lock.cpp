#include "platform/instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tidewisp {

namespace {

constexpr const char* lockName = "tidewisp.lock";

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder, opened, when it is a folder of the user's that neither group nor others can enter; -1 otherwise.
int openPrivate(const QByteArray& path, bool followLink)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return -1;
    struct stat status {
    };
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The private folder for the lock, opened, and its path; -1 when there is none.
int openLockFolder(QString& where)
{
    // The session's runtime folder is the session's word: a link there is followed, but what it leads to is checked.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/')) {
        const int fd = openPrivate(runtime, true);
        if (fd >= 0) {
            where = QFile::decodeName(runtime);
            return fd;
        }
    }
    // The shared temporary folder: anyone may have made this name first, as a folder, a file or a link.
    const QString own = QDir::tempPath() + QStringLiteral("/tidewisp-") + QString::number(geteuid());
    const QByteArray path = QFile::encodeName(own);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = openPrivate(path, false);
    if (fd >= 0)
        where = own;
    return fd;
}

// Opens, locks and checks the lock file in the folder. Held puts the locked descriptor in `held`.
InstanceLock::Claim lockIn(int folder, const QString& folderPath, int& held)
{
    const QByteArray shown = QFile::encodeName(folderPath + u'/' + QLatin1String(lockName));
    const auto unguarded = [&](const char* why) {
        qWarning("tidewisp: running without the single-instance guard: %s %s", shown.constData(), why);
        return InstanceLock::Claim::Unguarded;
    };
    // A file that another clock replaces or removes between our open and our flock is locked in vain: look again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct stat named {
        };
        if (::fstatat(folder, lockName, &named, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(named.st_mode))
            return unguarded("is not a regular file");
        int fd = ::openat(folder, lockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == ENOENT) {
            fd = ::openat(folder, lockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          0600);
            if (fd < 0 && errno == EEXIST)
                continue;
        }
        if (fd < 0)
            return unguarded(std::strerror(errno));
        struct stat opened {
        };
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != geteuid()) {
            ::close(fd);
            return unguarded("is not a file of the user's");
        }
        int locked = 0;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return InstanceLock::Claim::HeldByAnother;
            return unguarded(std::strerror(error));
        }
        if (::fstatat(folder, lockName, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, opened)) {
            // The holder's process id, for whoever wonders which clock runs; always the same width, so the file
            // never needs cutting short.
            const QByteArray pid =
                QByteArray::number(QCoreApplication::applicationPid()).rightJustified(10, ' ') + '\n';
            [[maybe_unused]] const auto written = ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
            held = fd;
            return InstanceLock::Claim::Held;
        }
        ::close(fd);
    }
    return unguarded("keeps changing");
}

} // namespace

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock()
{
    watcher_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    if (folder_ >= 0)
        ::close(folder_);
}

QString InstanceLock::path()
{
    QString folder;
    const int fd = openLockFolder(folder);
    if (fd < 0)
        return QString();
    ::close(fd);
    return folder + u'/' + QLatin1String(lockName);
}

InstanceLock::Claim InstanceLock::claim()
{
    if (fd_ >= 0)
        return Claim::Held;
    if (folder_ < 0)
        folder_ = openLockFolder(folderPath_);
    if (folder_ < 0) {
        qWarning("tidewisp: running without the single-instance guard: no private folder for its lock (neither "
                 "$XDG_RUNTIME_DIR nor %s/tidewisp-%u is the user's alone)",
                 qPrintable(QDir::tempPath()), geteuid());
        return Claim::Unguarded;
    }
    const Claim claimed = lockIn(folder_, folderPath_, fd_);
    if (claimed == Claim::Held && QCoreApplication::instance()) {
        watcher_ = std::make_unique<QFileSystemWatcher>(QStringList{folderPath_});
        QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), [this] { holdOn(); });
    }
    return claimed;
}

void InstanceLock::holdOn()
{
    struct stat held {
    };
    struct stat named {
    };
    if (fd_ < 0 || (::fstat(fd_, &held) == 0 && ::fstatat(folder_, lockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                    sameFile(held, named)))
        return;
    int fresh = -1;
    switch (lockIn(folder_, folderPath_, fresh)) {
    case Claim::Held:
        ::close(fd_);
        fd_ = fresh;
        break;
    case Claim::HeldByAnother:
        qWarning("tidewisp: the single-instance lock was removed, and another clock has taken the new one");
        break;
    case Claim::Unguarded:
        break;
    }
}

} // namespace tidewisp
