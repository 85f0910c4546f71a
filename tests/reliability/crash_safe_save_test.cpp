#include "clock/clock_fixture.h"
#include "clock/settings_codec.h"
#include "clock/settings_location.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// How many times a saving clock is killed. The environment may ask for more (a long run) or fewer.
int killCount()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("TIDEWISP_SAVE_KILLS", &ok);
    return ok && wanted > 0 ? wanted : 1000;
}

QStringList strayFiles(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(settingsFileName);
    return names;
}

} // namespace

class CrashSafeSaveTest : public QObject
{
    Q_OBJECT
private slots:
    // A forked copy of the running clock saves in a loop, alternating two settings whose files differ in length
    // (a torn or half-renamed file shows), and is killed with SIGKILL at a random moment of a save. Each save is the
    // settings dialog's OK, as the user makes it.
    void aSaveKilledAtAnyMomentLeavesTheOldOrTheNewFile()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        ClockModel& model = clock.model();
        AlarmChoice oldChoice;
        oldChoice.mode = ClockMode::Clock;
        oldChoice.date = QDate(2024, 5, 1);
        oldChoice.hour = QStringLiteral("10");
        oldChoice.minute = QStringLiteral("00");
        oldChoice.second = QStringLiteral("00");
        oldChoice.message = QStringLiteral("old");
        AlarmChoice newChoice = oldChoice;
        newChoice.message = QString(2000, u'新');
        newChoice.chimeEnabled = true;
        newChoice.chimeSound = QStringLiteral("/home/ユーザー/chime.wav");

        QCOMPARE(model.acceptSettings(newChoice), AcceptOutcome::Accepted);
        const QByteArray newBytes = clock.fake.readSettings();
        QElapsedTimer timing;
        timing.start();
        constexpr int timedSaves = 20;
        for (int i = 0; i < timedSaves; ++i)
            model.acceptSettings(oldChoice);
        const qint64 saveMicroseconds = std::max<qint64>(1, timing.nsecsElapsed() / 1000 / timedSaves);
        const QByteArray oldBytes = clock.fake.readSettings();
        QVERIFY(oldBytes != newBytes);
        QCOMPARE(parseSettingsFile(oldBytes).alarmMessage, oldChoice.message);
        QCOMPARE(parseSettingsFile(newBytes).alarmMessage, newChoice.message);

        QRandomGenerator random(20240501);
        int oldSeen = 0;
        int newSeen = 0;
        const int kills = killCount();
        for (int i = 0; i < kills; ++i) {
            int started[2];
            QVERIFY(pipe(started) == 0);
            // Each forked copy draws the names of its unfinished copies from where the parent's random numbers
            // stand, and would find the names of the copy killed before it taken (a clock started afresh draws
            // its own): move the parent's numbers on by far more than one copy uses.
            QRandomGenerator::global()->discard(1 << 16);
            const pid_t saver = fork();
            QVERIFY(saver >= 0);
            if (saver == 0) {
                ::close(started[0]);
                const char ready = 1;
                [[maybe_unused]] const auto written = write(started[1], &ready, 1);
                for (bool useNew = true;; useNew = !useNew)
                    model.acceptSettings(useNew ? newChoice : oldChoice);
            }
            ::close(started[1]);
            char ready = 0;
            QCOMPARE(read(started[0], &ready, 1), 1);
            ::close(started[0]);
            usleep(static_cast<useconds_t>(random.bounded(6 * saveMicroseconds + 1)));
            kill(saver, SIGKILL);
            int status = 0;
            QCOMPARE(waitpid(saver, &status, 0), saver);
            QVERIFY(WIFSIGNALED(status));

            const QByteArray bytes = clock.fake.readSettings();
            QVERIFY2(bytes == oldBytes || bytes == newBytes,
                     qPrintable(QStringLiteral("kill #%1 left %2 bytes").arg(i).arg(bytes.size())));
            QCOMPARE(splitSettingsLines(decodeSettingsText(bytes)).size(), settingsLineCount);
            (bytes == oldBytes ? oldSeen : newSeen) += 1;
        }
        // Both outcomes occur, so the kills did land inside the saves.
        QVERIFY(oldSeen > 0);
        QVERIFY(newSeen > 0);
        // A save cut short leaves its unfinished copy beside the file ("position.www.XXXXXX"); the file itself is
        // never touched. The next start removes those copies: one per kill would pile up for ever.
        const QStringList strays = strayFiles(clock.fake.folder.path());
        qInfo("%d kills, one save takes %lld us; old file %d times, new file %d times; %lld unfinished copies left",
              kills, saveMicroseconds, oldSeen, newSeen, static_cast<long long>(strays.size()));
        for (const QString& name : strays)
            QVERIFY2(QRegularExpression(QStringLiteral("^position\\.www\\.[A-Za-z0-9]{6}$")).match(name).hasMatch(),
                     qPrintable(name));
        clock.app.reset();
        QVERIFY(clock.start());
        QCOMPARE(strayFiles(clock.fake.folder.path()), QStringList());
        QVERIFY(clock.fake.readSettings() == oldBytes || clock.fake.readSettings() == newBytes);
    }

    // The start-up clean-up removes only what a killed save of ours left: a regular file of the user's named exactly
    // "position.www." and six letters or digits, that no save is writing. Nothing else beside the file is touched.
    void onlyStaleCopiesOfOursAreRemovedAtStart()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        clock.app.reset();
        const QString folder = clock.fake.folder.path();
        const auto path = [&](const char* name) -> QString { return folder + u'/' + QLatin1String(name); };
        const auto write = [](const QString& file) {
            QFile out(file);
            return out.open(QIODevice::WriteOnly) && out.write("half a save") == 11;
        };
        QVERIFY(write(path("position.www.a1B2c3")));
        QVERIFY(write(path("position.www.Zz9Yy8")));
        const QStringList kept{QStringLiteral("position.www.a1B2c"),  QStringLiteral("position.www.a1B2c3d"),
                               QStringLiteral("position.www.a1-2c3"), QStringLiteral("position.www.bak"),
                               QStringLiteral("notes.www.a1B2c3"),    QStringLiteral("Position.www.a1B2c3"),
                               QStringLiteral("position.www.Live01"), QStringLiteral("position.www.Link01"),
                               QStringLiteral("position.www.Fifo01"), QStringLiteral("position.www.Dir001"),
                               QStringLiteral("position.www.Gone01"), QStringLiteral("position.www.Othr01")};
        for (const char* name : {"position.www.a1B2c", "position.www.a1B2c3d", "position.www.a1-2c3",
                                 "position.www.bak", "notes.www.a1B2c3", "Position.www.a1B2c3"})
            QVERIFY(write(path(name)));
        // A save in progress holds its copy locked, as every save does from its first byte to the rename.
        QVERIFY(write(path("position.www.Live01")));
        int holding[2];
        QVERIFY(pipe(holding) == 0);
        std::fflush(nullptr);
        const pid_t saver = fork();
        if (saver == 0) {
            const int fd = ::open(QFile::encodeName(path("position.www.Live01")).constData(), O_RDWR | O_CLOEXEC);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
            [[maybe_unused]] const auto written = ::write(holding[1], &held, 1);
            pause();
            _exit(0);
        }
        char held = 0;
        QCOMPARE(read(holding[0], &held, 1), 1);
        QCOMPARE(held, char(1));
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        QVERIFY(write(victim));
        QVERIFY(QFile::link(victim, path("position.www.Link01")));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("gone")), path("position.www.Gone01")));
        QVERIFY(::mkfifo(QFile::encodeName(path("position.www.Fifo01")).constData(), 0600) == 0);
        QVERIFY(QDir().mkpath(path("position.www.Dir001")));
        QVERIFY(write(path("position.www.Othr01")));
        const bool others =
            geteuid() == 0 && ::chown(QFile::encodeName(path("position.www.Othr01")).constData(), 65534, 65534) == 0;

        QVERIFY(clock.start());
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        ::close(holding[0]);
        ::close(holding[1]);
        QStringList expected = kept;
        if (!others)
            expected.removeAll(QStringLiteral("position.www.Othr01")); // a file of the user's: it is removed
        QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        left.removeAll(settingsFileName);
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(QFileInfo(victim).isFile());
    }
};

QTEST_MAIN(CrashSafeSaveTest)
#include "crash_safe_save_test.moc"
