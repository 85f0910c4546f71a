#include "clock/clock_fixture.h"
#include "clock/settings_codec.h"
#include "clock/settings_location.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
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
        // A save cut short leaves its unfinished copy beside the file; the file itself is never touched.
        const QStringList strays = strayFiles(clock.fake.folder.path());
        qInfo("%d kills, one save takes %lld us; old file %d times, new file %d times; %lld unfinished copies left",
              kills, saveMicroseconds, oldSeen, newSeen, static_cast<long long>(strays.size()));
        for (const QString& name : strays)
            QVERIFY2(name.startsWith(settingsFileName), qPrintable(name));
    }
};

QTEST_MAIN(CrashSafeSaveTest)
#include "crash_safe_save_test.moc"
