// A pending alarm is not slept through: the idle inhibitor is held for its last ten minutes and let go at each of
// its ends, the wake timer is armed while it is pending, and a wake from suspend is looked at at once.

#include "alarm/alarm_window.h"
#include "clock/clock_fixture.h"

#include <QtTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

const QDate day(2024, 5, 1);

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(day, QTime(hour, minute, second));
}

// The alarm of the file, at 10:00:00, set again from the settings dialog.
AlarmChoice choiceAt(ClockMode mode, const QString& hour)
{
    AlarmChoice choice;
    choice.mode = mode;
    choice.date = day;
    choice.hour = hour;
    choice.minute = QStringLiteral("00");
    choice.second = QStringLiteral("00");
    choice.message = QStringLiteral("wake up");
    return choice;
}

void startWithAlarmAtTen(ClockFixture& clock, const QDateTime& now)
{
    clock.fake.setNow(now);
    QVERIFY(clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"), QStringLiteral("00"),
                                               QStringLiteral("00"))));
}

} // namespace

class SleepGuardTest : public QObject
{
    Q_OBJECT
private slots:
    void heldForTheLastTenMinutesAndLetGoAtEachEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("raised") << "raised";
        QTest::newRow("missed") << "missed";
        QTest::newRow("replaced by a later alarm") << "replaced";
        QTest::newRow("cancelled") << "cancelled";
    }
    void heldForTheLastTenMinutesAndLetGoAtEachEnd()
    {
        QFETCH(QString, end);
        ClockFixture clock;
        startWithAlarmAtTen(clock, at(9, 49, 58));
        clock.advance(1);
        QVERIFY(clock.fake.idleInhibitorCalls.isEmpty());
        clock.advance(1); // 09:50:00, ten minutes before
        QCOMPARE(clock.fake.idleInhibitorCalls, QList<bool>{true});
        clock.advance(1);
        QCOMPARE(clock.fake.idleInhibitorCalls, QList<bool>{true});

        if (end == QStringLiteral("raised")) {
            clock.tickAt(at(10, 0, 0));
            QVERIFY(clock.app->alarmWindow().isOpen());
        } else if (end == QStringLiteral("missed")) {
            clock.fake.answerNext(MessageAnswer::Ok);
            clock.tickAt(at(10, 0, 30));
            QCOMPARE(clock.fake.boxes.size(), 1);
        } else {
            const ClockMode mode = end == QStringLiteral("cancelled") ? ClockMode::Clock : ClockMode::Alarm;
            QCOMPARE(clock.model().acceptSettings(choiceAt(mode, QStringLiteral("11"))), AcceptOutcome::Accepted);
            clock.advance(1);
        }
        QCOMPARE(clock.fake.idleInhibitorCalls, (QList<bool>{true, false}));
        clock.advance(1);
        QCOMPARE(clock.fake.idleInhibitorCalls, (QList<bool>{true, false}));
        // The wake timer runs for the whole countdown, not only its last minutes, and follows a new alarm.
        QList<std::optional<QDateTime>> wakes{at(10, 0, 0), std::nullopt};
        if (end == QStringLiteral("replaced"))
            wakes << at(11, 0, 0);
        QVERIFY(clock.fake.wakeMoments == wakes);
    }

    // Started with the alarm near, the inhibitor is taken at once; an alarm far off takes none.
    void takenAtStartOnlyWhenTheAlarmIsNear_data()
    {
        QTest::addColumn<QDateTime>("startAt");
        QTest::addColumn<QList<bool>>("calls");
        QTest::newRow("nine minutes before") << at(9, 51, 0) << QList<bool>{true};
        QTest::newRow("an hour before") << at(9, 0, 0) << QList<bool>{};
    }
    void takenAtStartOnlyWhenTheAlarmIsNear()
    {
        QFETCH(QDateTime, startAt);
        ClockFixture clock;
        startWithAlarmAtTen(clock, startAt);
        QTEST(clock.fake.idleInhibitorCalls, "calls");
        QVERIFY(clock.fake.wakeMoments == QList<std::optional<QDateTime>>{at(10, 0, 0)});
    }

    // The machine slept through the alarm second and wakes a little or long after it: without waiting for the
    // next wakeup the alarm rings, or is reported missed, and the inhibitor goes.
    void aWakeFromSuspendIsLookedAtAtOnce_data()
    {
        QTest::addColumn<QDateTime>("wakeAt");
        QTest::addColumn<bool>("rings");
        QTest::newRow("two seconds after") << at(10, 0, 2) << true;
        QTest::newRow("an hour after") << at(11, 0, 0) << false;
    }
    void aWakeFromSuspendIsLookedAtAtOnce()
    {
        QFETCH(QDateTime, wakeAt);
        QFETCH(bool, rings);
        ClockFixture clock;
        startWithAlarmAtTen(clock, at(9, 55, 0));
        if (!rings)
            clock.fake.answerNext(MessageAnswer::Ok);

        clock.fake.setNow(wakeAt);
        clock.fake.resume();

        QCOMPARE(clock.app->alarmWindow().isOpen(), rings);
        QCOMPARE(clock.fake.boxes.size(), rings ? 0 : 1);
        QCOMPARE(clock.model().alarmState(), rings ? AlarmState::Raised : AlarmState::Missed);
        QCOMPARE(clock.fake.idleInhibitorCalls, (QList<bool>{true, false}));
    }
};

QTEST_MAIN(SleepGuardTest)
#include "sleep_guard_test.moc"
