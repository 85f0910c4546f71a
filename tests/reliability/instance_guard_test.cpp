#include "platform/qt_platform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tidewisp;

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
};

// A forked copy of this test that claims the instance and reports the result through a pipe. The child
// never returns into the test framework.
class ClaimingChild
{
public:
    // The child waits for `go` (when given) to close before claiming, then holds its claim until `release` closes.
    ClaimingChild(QtPlatform& platform, const Pipe* go, const Pipe& release)
    {
        int result[2];
        if (pipe(result) != 0)
            qFatal("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            ::close(result[0]);
            if (go)
                go->waitForClose();
            const char claimed = platform.claimSingleInstance() ? '1' : '0';
            [[maybe_unused]] const auto written = write(result[1], &claimed, 1);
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

} // namespace

class InstanceGuardTest : public QObject
{
    Q_OBJECT
    QTemporaryDir runtime_;

private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QVERIFY(QtPlatform::instanceLockPath().startsWith(runtime_.path()));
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
        constexpr int rounds = 1000;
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
};

QTEST_GUILESS_MAIN(InstanceGuardTest)
#include "instance_guard_test.moc"
