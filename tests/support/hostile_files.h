#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// What a path can be instead of the file the clock expects: one table for every file the clock reads or writes
// (settings, help page, tray icon, the settings save, the single-instance lock). None of them may be read as the
// file, block the clock, or be replaced or written through.

namespace tidewisp::test {

enum class Hostile {
    LinkToOthersFile, // a symbolic link to a file of another user
    NamedPipe,        // a FIFO: open() for reading waits for a writer, for good
    DeviceNode,       // a character device (the one /dev/null is)
    Folder,           // a folder in the file's place
    DanglingLink,     // a link to a name where nothing is yet: a write through it creates the target
};

inline const char* hostileName(Hostile kind)
{
    switch (kind) {
    case Hostile::LinkToOthersFile:
        return "link to another user's file";
    case Hostile::NamedPipe:
        return "named pipe";
    case Hostile::DeviceNode:
        return "device node";
    case Hostile::Folder:
        return "folder";
    case Hostile::DanglingLink:
        return "dangling link";
    }
    return "?";
}

inline constexpr Hostile hostileKinds[] = {Hostile::LinkToOthersFile, Hostile::NamedPipe, Hostile::DeviceNode,
                                           Hostile::Folder, Hostile::DanglingLink};

// A user that is not the one running the tests; root can give files to it.
inline constexpr uid_t otherUser = 65534;
inline const QByteArray othersFileText = "another user's file, not to be touched\n";

// One hostile thing at a path, and what it must still be afterwards.
class HostileFile
{
public:
    // Makes path the kind; `others` is a folder for the other user's file, which holds othersText (and for the
    // dangling link's missing target).
    // When this system cannot make the kind, skipReason() says why.
    HostileFile(Hostile kind, const QString& path, const QString& others, const QByteArray& othersText = othersFileText)
        : kind_(kind), path_(path), othersText_(othersText)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDir().mkpath(others);
        const QByteArray name = QFile::encodeName(path);
        static int made = 0;
        target_ = others + QStringLiteral("/target-%1-").arg(++made) + QFileInfo(path).fileName();
        const QByteArray target = QFile::encodeName(target_);
        switch (kind) {
        case Hostile::LinkToOthersFile: {
            if (geteuid() != 0) {
                skip_ = QStringLiteral("only root can make a file of another user here");
                return;
            }
            QFile file(target_);
            if (!file.open(QIODevice::WriteOnly) || file.write(othersText_) != othersText_.size())
                skip_ = QStringLiteral("cannot write the other user's file");
            file.close();
            if (::chown(target.constData(), otherUser, otherUser) != 0 || ::chmod(target.constData(), 0644) != 0 ||
                ::symlink(target.constData(), name.constData()) != 0)
                skip_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        case Hostile::NamedPipe:
            if (::mkfifo(name.constData(), 0600) != 0)
                skip_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        case Hostile::DeviceNode:
            // The node /dev/null is, made here; without the right to, a link to /dev/null itself.
            if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                target_ = QStringLiteral("/dev/null");
                if (::symlink("/dev/null", name.constData()) != 0)
                    skip_ = QString::fromLocal8Bit(std::strerror(errno));
            }
            return;
        case Hostile::Folder:
            if (!QDir().mkpath(path))
                skip_ = QStringLiteral("cannot make the folder");
            return;
        case Hostile::DanglingLink:
            if (::symlink(target.constData(), name.constData()) != 0)
                skip_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
    }

    Hostile kind() const { return kind_; }
    const QString& path() const { return path_; }
    QString skipReason() const { return skip_; }

    // Empty when the path is still exactly what was made and nothing was written through it; else what changed.
    QString change() const
    {
        const QByteArray name = QFile::encodeName(path_);
        const QByteArray target = QFile::encodeName(target_);
        struct stat entry {
        };
        if (::lstat(name.constData(), &entry) != 0)
            return QStringLiteral("it is gone");
        const auto linksToTarget = [&] {
            char buffer[4096];
            const ssize_t length = ::readlink(name.constData(), buffer, sizeof buffer);
            return S_ISLNK(entry.st_mode) && length > 0 && QByteArray(buffer, length) == target;
        };
        switch (kind_) {
        case Hostile::LinkToOthersFile: {
            if (!linksToTarget())
                return QStringLiteral("the link was replaced");
            QFile file(target_);
            struct stat status {
            };
            if (::lstat(target.constData(), &status) != 0 || status.st_uid != otherUser ||
                !file.open(QIODevice::ReadOnly))
                return QStringLiteral("the other user's file was replaced");
            return file.readAll() == othersText_ ? QString() : QStringLiteral("the other user's file was written");
        }
        case Hostile::NamedPipe:
            return S_ISFIFO(entry.st_mode) ? QString() : QStringLiteral("the pipe was replaced");
        case Hostile::DeviceNode:
            if (S_ISCHR(entry.st_mode) || linksToTarget())
                return QString();
            return QStringLiteral("the device node was replaced");
        case Hostile::Folder:
            if (!S_ISDIR(entry.st_mode))
                return QStringLiteral("the folder was replaced");
            return QDir(path_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                       ? QString()
                       : QStringLiteral("something was put in the folder");
        case Hostile::DanglingLink:
            if (!linksToTarget())
                return QStringLiteral("the link was replaced");
            return QFileInfo::exists(target_) ? QStringLiteral("its target was created") : QString();
        }
        return QString();
    }

private:
    Hostile kind_;
    QString path_;
    QByteArray othersText_;
    QString target_;
    QString skip_;
};

// One row per kind, in a column named "kind".
inline void addHostileRows()
{
    QTest::addColumn<Hostile>("kind");
    for (const Hostile kind : hostileKinds)
        QTest::newRow(hostileName(kind)) << kind;
}

// Runs body in a forked child that is ended after limitMs; the result is the child's exit status, or -1 when it
// had to be ended (it hung, as a clock waiting on a named pipe does).
inline int runWithin(int limitMs, const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -2;
    if (child == 0) {
        const int status = body();
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    for (int waited = 0; waited <= limitMs; waited += 5) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(5000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

} // namespace tidewisp::test

Q_DECLARE_METATYPE(tidewisp::test::Hostile)
