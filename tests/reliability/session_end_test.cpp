#include "app/termination_signals.h"
#include "clock/clock_fixture.h"
#include "clock/settings_codec.h"
#include "support/hostile_files.h"

#include <QGuiApplication>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// The settings as the file on disk has them.
Settings saved(const ClockFixture& clock)
{
    return parseSettingsFile(clock.fake.readSettings());
}

} // namespace

// How the clock ends when the user is not there to end it: signals, the session manager, the X server going away,
// and the notification area going away while the clock is in it.
class SessionEndTest : public QObject
{
    Q_OBJECT
private slots:
    // The first termination signal asks the clock to end; if it cannot (stuck in a call that never returns), a
    // second one of any of the three ends it by the default action, so it can always be ended.
    void aSecondTerminationSignalTakesTheDefaultAction_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("TERM, TERM") << SIGTERM << SIGTERM;
        QTest::newRow("HUP, TERM") << SIGHUP << SIGTERM;
        QTest::newRow("INT, INT") << SIGINT << SIGINT;
        QTest::newRow("TERM, HUP") << SIGTERM << SIGHUP;
    }
    void aSecondTerminationSignalTakesTheDefaultAction()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int socket = watchTerminationSignals();
            if (socket < 0)
                _exit(2);
            raise(first);
            char byte = 0;
            if (read(socket, &byte, 1) != 1)
                _exit(3);
            // The clock is stuck here and never reads its socket again.
            raise(second);
            _exit(4);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(!WIFEXITED(status), qPrintable(QStringLiteral("the child ended with %1").arg(WEXITSTATUS(status))));
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), second);
    }

    // A program the clock starts (browser, mail, help viewer) must not inherit the socket: one byte written to it
    // would end the clock.
    void theSignalSocketIsNotInherited()
    {
        const int socket = watchTerminationSignals();
        QVERIFY(socket >= 0);
        QVERIFY(fcntl(socket, F_GETFD) & FD_CLOEXEC);
        // The write end is the one after it, as socketpair gives them.
        bool writeEndFound = false;
        for (int fd = socket + 1; fd < socket + 4; ++fd) {
            struct stat status {
            };
            if (fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode)) {
                writeEndFound = true;
                QVERIFY(fcntl(fd, F_GETFD) & FD_CLOEXEC);
            }
        }
        QVERIFY(writeEndFound);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
    }

    // Terminated by a signal, the clock saves; a save that fails is told on the error output, not in a box that
    // would wait for an answer and hold up the logout, and the program ends with status 1.
    void aSaveThatFailsOnATerminationSignalIsToldOnStderr()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        QFile::remove(clock.fake.settingsPath());
        QVERIFY(::mkfifo(QFile::encodeName(clock.fake.settingsPath()).constData(), 0600) == 0);
        clock.app->endOnSignal();
        QVERIFY(clock.fake.boxes.isEmpty());
        QCOMPARE(clock.fake.endedWith, QList<int>{1});
        QCOMPARE(clock.fake.reportedErrors.size(), 1);
        QVERIFY(clock.fake.reportedErrors.front().contains(clock.fake.settingsPath()));
    }

    void aTerminationSignalSavesAndEnds()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        clock.model().nextColour();
        clock.app->endOnSignal();
        QVERIFY(clock.fake.boxes.isEmpty());
        QVERIFY(clock.fake.reportedErrors.isEmpty());
        QCOMPARE(clock.fake.endedWith, QList<int>{0});
        QCOMPARE(saved(clock).colourIndex, clock.model().settings().colourIndex);
    }

    // The session manager asks every program to save before the session ends (XSMP's SaveYourself): the clock
    // saves and goes on running.
    void theSessionManagersRequestSaves()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        clock.model().nextColour();
        QVERIFY(saved(clock).colourIndex != clock.model().settings().colourIndex);
        clock.app->commitData();
        QCOMPARE(saved(clock).colourIndex, clock.model().settings().colourIndex);
        QVERIFY(clock.fake.endedWith.isEmpty());
        QVERIFY(clock.fake.boxes.isEmpty());
        // The request reaches the clock: it listens to the application's signal for it.
        QVERIFY(QObject::disconnect(qGuiApp, &QGuiApplication::commitDataRequest, clock.app.get(), nullptr));
    }

    // The X server goes away (how xinit and window-manager sessions end): the clock saves its colour and where its
    // window was last known to be, without asking the window system that is gone. On screen and in the tray.
    void whenTheDisplayGoesAwayTheClockSavesItsLastKnownPlace_data()
    {
        QTest::addColumn<bool>("inTray");
        QTest::newRow("on screen") << false;
        QTest::newRow("in the tray") << true;
    }
    void whenTheDisplayGoesAwayTheClockSavesItsLastKnownPlace()
    {
        QFETCH(bool, inTray);
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        clock.window().move(321, 123);
        clock.model().nextColour();
        if (inTray) {
            emit clock.window().trayRequested();
            QVERIFY(clock.model().inTray());
        }
        clock.fake.windowPositionQueries = 0;
        clock.app->saveOnLostDisplay();
        QCOMPARE(clock.fake.windowPositionQueries, 0);
        const Settings file = saved(clock);
        QCOMPARE(file.colourIndex, clock.model().settings().colourIndex);
        QCOMPARE(file.leftTwips, 321 * 15);
        QCOMPARE(file.topTwips, 123 * 15);
        QVERIFY(clock.fake.boxes.isEmpty());
        // Qt ends the process right after; nothing more is saved or asked.
        clock.app->quit();
        QVERIFY(clock.fake.endedWith.isEmpty());
    }

    // The notification area goes away (its panel ended or crashed) while the clock is in it: within a second the
    // clock is back on screen where it was, and the model has left the tray. When a notification area comes back,
    // the clock stays on screen: the user chooses again.
    void whenTheNotificationAreaGoesAwayTheClockComesBack()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        const QPoint place = clock.window().pos();
        emit clock.window().trayRequested();
        QVERIFY(clock.model().inTray());
        QVERIFY(!clock.window().isVisible());
        QVERIFY(clock.fake.tray.shown);

        clock.advance(1);
        QVERIFY(clock.model().inTray());
        clock.fake.tray.available = false;
        clock.advance(1);
        QVERIFY(!clock.model().inTray());
        QVERIFY(clock.window().isVisible());
        QCOMPARE(clock.window().pos(), place);
        QVERIFY(!clock.fake.tray.shown);
        QVERIFY(clock.model().trayTipText().isEmpty());

        clock.fake.tray.available = true;
        clock.advance(1);
        clock.advance(1);
        QVERIFY(!clock.model().inTray());
        QVERIFY(clock.window().isVisible());
        QVERIFY(!clock.fake.tray.shown);
        QVERIFY(clock.fake.boxes.isEmpty());
    }
};

QTEST_MAIN(SessionEndTest)
#include "session_end_test.moc"
