#include "alarm/alarm_window.h"
#include "clock/clock_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
const QDate alarmDay(2024, 5, 1);
const QTime alarmTime(12, 0, 0);
const QString missedText = QStringLiteral("設定時間が過ぎました。");

// A clock counting down to 12:00:00 on alarmDay, started at the given time; the start runs the first pass.
void startCountdown(ClockFixture& clock, QTime startTime)
{
    clock.fake.setNow(QDateTime(alarmDay, startTime));
    QVERIFY(clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("12"), QStringLiteral("00"),
                                               QStringLiteral("00"))));
}

// What the user was given for the alarm: rings (window, sound) and missed notices.
struct Outcome {
    int rings = 0;
    int missedNotices = 0;
};

Outcome outcome(ClockFixture& clock)
{
    Outcome o;
    o.rings = clock.fake.beeps + int(clock.fake.playedSounds.size());
    for (const RecordedBox& box : clock.fake.boxes)
        o.missedNotices += box.text == missedText;
    return o;
}

// The second the fake clock reads begins, as the wakeup delivers it.
void tick(ClockFixture& clock)
{
    clock.tickAt(clock.fake.current);
}

QString countdownShown(ClockFixture& clock)
{
    return clock.child<QLabel>(QStringLiteral("countdownLabel_"))->text();
}

QString timeShown(ClockFixture& clock)
{
    return clock.child<QLabel>(QStringLiteral("timeLabel_"))->text();
}

void closeAlarmWindow(ClockFixture& clock)
{
    AlarmWindow* window = clock.app->alarmWindow().get();
    QVERIFY(window);
    window->findChild<QPushButton*>(QStringLiteral("okButton_"))->click();
}
} // namespace

class ClockJumpTest : public QObject
{
    Q_OBJECT
private slots:
    // The system clock is set an hour ahead, then back, while the alarm is two hours away: every display is right
    // at the very next tick, and the alarm still rings once, in its second.
    void anHourForwardAndBackDuringTheCountdownRingsOnceOnTime()
    {
        ClockFixture clock;
        startCountdown(clock, QTime(10, 0, 0));
        QCOMPARE(countdownShown(clock), QStringLiteral("0d 2h 0m 0s"));

        clock.advance(3600);
        QCOMPARE(countdownShown(clock), QStringLiteral("0d 1h 0m 0s"));
        QCOMPARE(timeShown(clock), QStringLiteral("11:00:00"));

        clock.advance(-3600 + 1);
        QCOMPARE(countdownShown(clock), QStringLiteral("0d 1h 59m 59s"));
        QCOMPARE(timeShown(clock), QStringLiteral("10:00:01"));
        QCOMPARE(outcome(clock).rings, 0);

        clock.tickAt(QDateTime(alarmDay, alarmTime.addSecs(-1)));
        QCOMPARE(countdownShown(clock), QStringLiteral("0d 0h 0m 1s"));
        clock.advance(1);
        QVERIFY(clock.app->alarmWindow().isVisible());
        QCOMPARE(outcome(clock).rings, 1);
        QCOMPARE(countdownShown(clock), QStringLiteral("Alert!!"));
        QCOMPARE(clock.model().alarmState(), AlarmState::Raised);
    }

    // After the alarm rang, the clock is set back an hour, so that its second comes round again: it must not ring
    // again, before or after the alarm window is closed.
    void settingTheClockBackAfterTheAlarmDoesNotRingItAgain()
    {
        ClockFixture clock;
        startCountdown(clock, alarmTime);
        QCOMPARE(outcome(clock).rings, 1);

        clock.fake.advance(-3600);
        for (int second = 0; second <= 3601; ++second, clock.fake.advance(1))
            tick(clock);
        closeAlarmWindow(clock);
        clock.fake.advance(-3600);
        for (int second = 0; second <= 3601; ++second, clock.fake.advance(1))
            tick(clock);
        QCOMPARE(outcome(clock).rings, 1);
        QCOMPARE(outcome(clock).missedNotices, 0);
        QCOMPARE(clock.model().alarmState(), AlarmState::None);
        QCOMPARE(clock.model().settings().clockMode, ClockMode::Clock);
        QCOMPARE(countdownShown(clock), QStringLiteral("non alarm"));
    }

    // Set an hour ahead across the alarm moment, the alarm cannot ring in its second; the user is told once.
    void anHourForwardAcrossTheAlarmIsReportedOnceNeverSilently()
    {
        ClockFixture clock;
        startCountdown(clock, QTime(11, 30, 0));
        clock.fake.advance(3600);
        clock.fake.answerNext(MessageAnswer::Ok);
        // The wakeup keeps firing while the box is up.
        clock.fake.whileBoxIsUp = [&clock] { tick(clock); };
        tick(clock);
        clock.fake.whileBoxIsUp = nullptr;
        for (int second = 0; second < 10; ++second, clock.fake.advance(1))
            tick(clock);
        QCOMPARE(outcome(clock).missedNotices, 1);
        QCOMPARE(outcome(clock).rings, 0);
        QCOMPARE(countdownShown(clock), QStringLiteral("Passed..."));
        QCOMPARE(clock.model().alarmState(), AlarmState::Missed);
        QCOMPARE(clock.model().settings().clockMode, ClockMode::Clock);
    }

    // The clock process is stopped (or the machine suspended) across the alarm second; the first tick afterwards
    // decides. A short stall still rings, late; a long one is reported once. In the tray, the tip follows.
    void aStallAcrossTheAlarmSecond_data()
    {
        QTest::addColumn<int>("stallSeconds");
        QTest::addColumn<bool>("rings");
        QTest::addColumn<QString>("tip");
        QTest::newRow("3 s") << 3 << true << QStringLiteral("2024/05/01 Wed");
        QTest::newRow("70 s") << 70 << false << QStringLiteral("設定日時まで　あと Passed...です。");
    }
    void aStallAcrossTheAlarmSecond()
    {
        QFETCH(int, stallSeconds);
        QFETCH(bool, rings);
        QFETCH(QString, tip);
        ClockFixture clock;
        startCountdown(clock, alarmTime.addSecs(-1));
        // A right press on the colour button takes the clock to the tray.
        QTest::mousePress(clock.child<QWidget>(QStringLiteral("colourButton_")), Qt::RightButton);
        QVERIFY(clock.model().inTray());
        tick(clock);
        QCOMPARE(clock.fake.tray.toolTip, QStringLiteral("設定日時まで　あと 0d 0h 0m 1sです。"));

        clock.fake.advance(stallSeconds);
        if (!rings)
            clock.fake.answerNext(MessageAnswer::Ok);
        clock.fake.whileBoxIsUp = [&clock] { tick(clock); };
        tick(clock);
        clock.fake.whileBoxIsUp = nullptr;
        clock.advance(1);

        QCOMPARE(outcome(clock).rings, rings ? 1 : 0);
        QCOMPARE(outcome(clock).missedNotices, rings ? 0 : 1);
        QCOMPARE(clock.app->alarmWindow().isVisible(), rings);
        QCOMPARE(countdownShown(clock), rings ? QStringLiteral("Alert!!") : QStringLiteral("Passed..."));
        QCOMPARE(clock.model().settings().clockMode, rings ? ClockMode::Alarm : ClockMode::Clock);
        QCOMPARE(clock.fake.tray.toolTip, tip);
        QVERIFY(clock.fake.tray.shown);
    }
};

QTEST_MAIN(ClockJumpTest)
#include "clock_jump_test.moc"
