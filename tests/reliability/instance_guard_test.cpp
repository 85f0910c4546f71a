#include "platform/qt_platform.h"
#include "support/hostile_files.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe()
    {
        if (pipe(fds) != 0)
            qFatal("pipe");
    }
    ~Pipe() { closeBoth(); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeBoth()
    {
        for (int& fd : fds) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    // Blocks until the parent closes its end.
    void waitForClose() const
    {
        ::close(fds[1]);
        char byte = 0;
        [[maybe_unused]] const auto got = read(fds[0], &byte, 1);
    }
    // The same, with the event loop running meanwhile, as a running clock's is.
    void runEventsUntilClosed() const
    {
        ::close(fds[1]);
        QEventLoop loop;
        QSocketNotifier closed(fds[0], QSocketNotifier::Read);
        QObject::connect(&closed, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// A forked copy of this test that claims the instance and reports the result through a pipe. The child
// never returns into the test framework.
class ClaimingChild
{
public:
    // The child waits for `go` (when given) to close before claiming, then holds its claim until `release` closes;
    // with runEvents, it runs its event loop while it holds the claim.
    ClaimingChild(QtPlatform& platform, const Pipe* go, const Pipe& release, bool runEvents = false)
    {
        int result[2];
        if (pipe(result) != 0)
            qFatal("pipe");
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            ::close(result[0]);
            if (go)
                go->waitForClose();
            const char claimed = platform.claimSingleInstance() ? '1' : '0';
            [[maybe_unused]] const auto written = write(result[1], &claimed, 1);
            if (runEvents)
                release.runEventsUntilClosed();
            else
                release.waitForClose();
            _exit(0);
        }
        ::close(result[1]);
        resultFd_ = result[0];
    }
    ~ClaimingChild()
    {
        ::close(resultFd_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool claimed()
    {
        char byte = 0;
        return read(resultFd_, &byte, 1) == 1 && byte == '1';
    }
    void killHard()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int resultFd_ = -1;
};

// Whether a claim in a child of this test succeeds: the lock is per process.
bool claimsInAChild()
{
    QtPlatform platform;
    Pipe release;
    ClaimingChild child(platform, nullptr, release);
    return child.claimed();
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

enum class LockPlace { RuntimeFolder, TemporaryFolder };

} // namespace

Q_DECLARE_METATYPE(LockPlace)

// Every test runs twice: with the session's runtime folder, and without one, when the lock falls back to
// <tmp>/tidewisp-<uid> in the shared temporary folder (TMPDIR, a private folder of this test).
class InstanceGuardTest : public QObject
{
    Q_OBJECT
    QTemporaryDir scratch_;
    QString runtime_;
    QString tmp_;
    QString fallback_;

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<LockPlace>("place");
        QTest::newRow("XDG_RUNTIME_DIR") << LockPlace::RuntimeFolder;
        QTest::newRow("no XDG_RUNTIME_DIR") << LockPlace::TemporaryFolder;
    }

    void initTestCase()
    {
        QVERIFY(scratch_.isValid());
        runtime_ = scratch_.filePath(QStringLiteral("runtime"));
        tmp_ = scratch_.filePath(QStringLiteral("tmp"));
        fallback_ = tmp_ + QStringLiteral("/tidewisp-") + QString::number(geteuid());
        QVERIFY(QDir().mkpath(runtime_));
        QVERIFY(::chmod(QFile::encodeName(runtime_).constData(), 0700) == 0);
        QVERIFY(QDir().mkpath(tmp_));
        qputenv("TMPDIR", QFile::encodeName(tmp_));
    }

    void init()
    {
        QFETCH_GLOBAL(LockPlace, place);
        if (place == LockPlace::RuntimeFolder)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_));
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    void cleanup()
    {
        // Each test starts from no lock and no fallback folder, as the first start after logging in does.
        for (const QString& path : QStringList{runtime_ + QStringLiteral("/tidewisp.lock"), fallback_}) {
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

    void theLockLivesInAFolderOnlyTheUserCanReach()
    {
        QFETCH_GLOBAL(LockPlace, place);
        const QString path = QtPlatform::instanceLockPath();
        QCOMPARE(path, (place == LockPlace::RuntimeFolder ? runtime_ : fallback_) + QStringLiteral("/tidewisp.lock"));
        const mode_t folderMode = modeOf(QFileInfo(path).absolutePath());
        QVERIFY(S_ISDIR(folderMode));
        QCOMPARE(folderMode & 0777, mode_t(0700));
    }

    void aClockKilledWithSignal9IsReplacedAtOnce()
    {
        QtPlatform first;
        QtPlatform second;
        Pipe release;
        ClaimingChild running(first, nullptr, release);
        QVERIFY(running.claimed());
        QVERIFY(!second.claimSingleInstance());

        running.killHard();
        QVERIFY(second.claimSingleInstance());
        QCOMPARE(QFile(QtPlatform::instanceLockPath()).exists(), true);
    }

    // Two clocks started at the same instant race for the lock; exactly one may win, however they interleave.
    // Each round starts from no lock file, as the first start after logging in does.
    void twoStartsAtTheSameInstantYieldExactlyOneClock()
    {
        QtPlatform platform;
        int bothWon = 0;
        int noneWon = 0;
        constexpr int rounds = 500; // in each of the two folders
        for (int round = 0; round < rounds; ++round) {
            QFile::remove(QtPlatform::instanceLockPath());
            Pipe go;
            Pipe release;
            ClaimingChild a(platform, &go, release);
            ClaimingChild b(platform, &go, release);
            go.closeBoth(); // both children wake at once
            const int won = int(a.claimed()) + int(b.claimed());
            bothWon += won == 2;
            noneWon += won == 0;
            release.closeBoth();
        }
        QCOMPARE(bothWon, 0);
        QCOMPARE(noneWon, 0);
    }

    // A tidy-up removes the lock file under a running clock: the clock takes the lock again on a new file at
    // once, so a second start still finds one clock running.
    void aLockFileRemovedUnderARunningClockIsTakenAgain()
    {
        QtPlatform first;
        Pipe release;
        ClaimingChild running(first, nullptr, release, true);
        QVERIFY(running.claimed());
        const QString path = QtPlatform::instanceLockPath();
        qint64 slowest = 0;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer taken;
            taken.start();
            QVERIFY(QFile::remove(path));
            while (!QFileInfo::exists(path) && taken.elapsed() < 5000)
                usleep(200);
            QVERIFY2(QFileInfo::exists(path), "the running clock did not take its lock again");
            slowest = std::max(slowest, taken.nsecsElapsed() / 1000);
            QVERIFY2(!claimsInAChild(), "a second clock started after the lock file was removed");
        }
        qInfo("the running clock had its lock again at most %lld us after the file was removed",
              static_cast<long long>(slowest));
    }

    // Another clock replaces the lock file while this one opens it: a lock taken on a file that is no longer the
    // lock file counts for nothing. A holder renames fresh locked files over the lock file as fast as it can; a
    // start that locked the file it opened without looking again would run beside it.
    void aLockOnAFileNoLongerThereCountsForNothing()
    {
        const QString path = QtPlatform::instanceLockPath();
        const QByteArray name = QFile::encodeName(path);
        const QByteArray fresh = QFile::encodeName(path + QStringLiteral(".fresh"));
        std::fflush(nullptr);
        const pid_t holder = fork();
        if (holder == 0) {
            int held = -1;
            for (;;) {
                const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::rename(fresh.constData(), name.constData()) != 0)
                    _exit(1);
                if (held >= 0)
                    ::close(held);
                held = fd;
            }
        }
        QTRY_VERIFY(QFileInfo::exists(path));
        int falseWins = 0;
        int tries = 0;
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < 1500) {
            QtPlatform start;
            falseWins += start.claimSingleInstance();
            ++tries;
        }
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        qInfo("%d starts against a holder that replaces its lock file, %d ran beside it", tries, falseWins);
        QCOMPARE(falseWins, 0);
    }

    // What another user (or a mistake) may have put at the lock file's place in the private folder: never followed,
    // opened as a file, written or cut short. The clock runs unguarded and says so.
    void aLockFileThatIsNoFileOfTheUsersIsNeverUsed_data() { addHostileRows(); }
    void aLockFileThatIsNoFileOfTheUsersIsNeverUsed()
    {
        QFETCH(Hostile, kind);
        const QString path = QtPlatform::instanceLockPath();
        QVERIFY(!path.isEmpty());
        const HostileFile hostile(kind, path, scratch_.filePath(QStringLiteral("others")));
        if (!hostile.skipReason().isEmpty())
            QSKIP(qPrintable(hostile.skipReason()));
        const int status = runWithin(10000, [] {
            QtPlatform platform;
            return platform.claimSingleInstance() ? 0 : 2;
        });
        QVERIFY2(status != -1, "the claim hung");
        QCOMPARE(status, 0);
        QCOMPARE(hostile.change(), QString());
    }

    // <tmp>/tidewisp-<uid> is a name in a folder everyone can write: whoever made it first decides what it is.
    // Only a folder of the user's with no access for others is used; anything else leaves the clock unguarded,
    // with nothing written anywhere. The lock file of the user's own existing file is never cut short either.
    void aFallbackFolderMadeByAnotherIsNeverUsed_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a folder others can write") << QStringLiteral("shared");
        QTest::newRow("another user's folder") << QStringLiteral("others");
        QTest::newRow("a link to a private folder") << QStringLiteral("link");
        QTest::newRow("a file") << QStringLiteral("file");
        QTest::newRow("a dangling link") << QStringLiteral("dangling");
    }
    void aFallbackFolderMadeByAnotherIsNeverUsed()
    {
        QFETCH_GLOBAL(LockPlace, place);
        QFETCH(QString, what);
        if (place == LockPlace::RuntimeFolder)
            QSKIP("the fallback folder is for a session without a runtime folder");
        const QByteArray folder = QFile::encodeName(fallback_);
        const QString elsewhere = scratch_.filePath(QStringLiteral("elsewhere"));
        QDir(elsewhere).removeRecursively();
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        if (what == QStringLiteral("shared")) {
            QVERIFY(::mkdir(folder.constData(), 0700) == 0 && ::chmod(folder.constData(), 01777) == 0);
        } else if (what == QStringLiteral("others")) {
            if (geteuid() != 0)
                QSKIP("only root can make a folder of another user here");
            QVERIFY(::mkdir(folder.constData(), 0700) == 0 && ::chown(folder.constData(), otherUser, otherUser) == 0);
        } else if (what == QStringLiteral("link")) {
            QVERIFY(::symlink(QFile::encodeName(elsewhere).constData(), folder.constData()) == 0);
        } else if (what == QStringLiteral("file")) {
            QFile file(fallback_);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a folder\n") == 13);
        } else {
            QVERIFY(::symlink(QFile::encodeName(elsewhere + QStringLiteral("/gone")).constData(), folder.constData()) ==
                    0);
        }
        const mode_t before = modeOf(fallback_);
        QCOMPARE(QtPlatform::instanceLockPath(), QString());
        QtPlatform first;
        QVERIFY(first.claimSingleInstance());
        // Unguarded: a second start runs too, rather than being stopped by whoever made the folder.
        QVERIFY(claimsInAChild());
        QCOMPARE(modeOf(fallback_), before);
        QVERIFY(!QFileInfo::exists(fallback_ + QStringLiteral("/tidewisp.lock")));
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    void anExistingLockFileIsNeverCutShort()
    {
        const QString path = QtPlatform::instanceLockPath();
        const QByteArray kept(4096, 'k');
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size());
        file.close();
        QtPlatform platform;
        QVERIFY(platform.claimSingleInstance());
        const QByteArray after = fileText(path);
        QCOMPARE(after.size(), kept.size());
        QCOMPARE(after.mid(11), kept.mid(11));
        QCOMPARE(after.left(11).trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    }
};

QTEST_GUILESS_MAIN(InstanceGuardTest)
#include "instance_guard_test.moc"
