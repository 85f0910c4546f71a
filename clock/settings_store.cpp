#include "clock/settings_store.h"

#include "clock/safe_files.h"
#include "clock/settings_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tidewisp {

namespace {

// The name QSaveFile gives its unfinished copy: the file's name, a dot and six letters or digits.
bool isCopyName(const QByteArray& name, const QByteArray& fileName)
{
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName) || name.at(fileName.size()) != '.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes one copy when it is a regular file of the user's that no save holds; the name is checked again on the
// open file, so nothing put there meanwhile is removed in its place.
bool removeIfStale(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {
    };
    struct stat named {
    };
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        removed = ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

} // namespace

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) {}

Settings SettingsStore::load() const
{
    const std::optional<QByteArray> bytes = readRegularFile(path_, maxSettingsFileBytes, Owner::User);
    return bytes ? parseSettingsFile(*bytes) : Settings{};
}

SaveOutcome SettingsStore::save(const Settings& settings, QPoint placeTwips) const
{
    const QByteArray bytes = encodeSettingsFile(settingsFileLines(settings, placeTwips));
    SaveOutcome outcome;
    outcome.hadPrevious = QFileInfo(path_).isFile();
    // QSaveFile would put its new file in the place of a named pipe or a device, and write through any link.
    if (!maySaveOver(path_))
        return outcome;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    // A program folder the user may not add files to can still hold a position.www they may write: the file is
    // then written in place, since the temporary file that keeps a save atomic has nowhere to go.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return outcome;
    // Held until the copy is renamed into place: the next start's clean-up leaves a copy alone while a save holds it.
    ::flock(file.handle(), LOCK_EX | LOCK_NB);
    // flush() before commit(): commit() misses a write that fails while it empties the buffer (a full disk) and
    // would put the cut-short file in place of the last good one.
    outcome.saved =
        file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError && file.commit();
    return outcome;
}

int SettingsStore::removeStaleCopies() const
{
    const QFileInfo info(path_);
    const QByteArray folderName = QFile::encodeName(info.absolutePath());
    const QByteArray fileName = QFile::encodeName(info.fileName());
    const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    int removed = 0;
    while (listing) {
        const dirent* entry = ::readdir(listing);
        if (!entry)
            break;
        if (isCopyName(QByteArray(entry->d_name), fileName) && removeIfStale(folder, entry->d_name))
            ++removed;
    }
    if (listing)
        ::closedir(listing);
    ::close(folder);
    return removed;
}

} // namespace tidewisp
