#pragma once

#include <QString>

#include <memory>

class QFileSystemWatcher;

namespace tidewisp {

// One clock per user: an flock on the file tidewisp.lock in a folder that only the user can reach. The kernel drops
// the lock with the process however it ends (kill -9 included), and of two clocks started at the same instant
// exactly one gets it. The file is never removed: removing a lock file that looks abandoned would let a newcomer
// lock a fresh file beside a clock that is still starting.
//
// The folder is $XDG_RUNTIME_DIR when that is the user's own with no access for group or others, otherwise
// <tmp>/tidewisp-<uid>, created with mode 0700 or, when it is there already, checked on the opened folder. Never a
// folder that others can write: another user could put a link there to any of the user's files, which the clock
// would overwrite, or hold the lock and stop every start. Without such a folder the clock runs unguarded.
class InstanceLock
{
public:
    enum class Claim {
        Held,          // this process holds the lock
        HeldByAnother, // another clock of the user's runs
        Unguarded,     // no private folder or no lock file to be had: run, and say why on stderr
    };

    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Claim claim();
    bool isHeld() const { return fd_ >= 0; }

    // Where the lock lives; empty when no private folder can be had. Creates <tmp>/tidewisp-<uid> when needed.
    static QString path();

private:
    // The lock file was removed or replaced while held: lock the one the path names now, so that a new start still
    // finds the lock taken.
    void holdOn();

    QString folderPath_;
    int folder_ = -1; // the private folder, held open: the file is always looked up in the folder that was checked
    int fd_ = -1;     // the locked file, for the whole run
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

} // namespace tidewisp
