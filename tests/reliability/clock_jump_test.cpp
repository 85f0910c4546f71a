#include "alarm/form3.h"
#include "clock/clock_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace
{
const QDate alarmDay(2024, 5, 1);
const QTime alarmTime(12, 0, 0);
const QString missedText = QStringLiteral("設定時間が過ぎました。");

// A clock counting down to 12:00:00 on alarmDay, started at the given time; the first pass has run.
void startCountdown(ClockFixture& clock, QTime startTime)
{
    clock.fake.setNow(QDateTime(alarmDay, startTime));
    clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("12"), QStringLiteral("00"),
                                       QStringLiteral("00")));
    clock.form1().Timer2_Timer();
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

// One tick of every running timer, as the second boundary delivers them.
void tickRunningTimers(Form1& form1)
{
    if (form1.Timer1.isRunning())
        form1.Timer1_Timer();
    if (form1.Timer2.isRunning())
        form1.Timer2_Timer();
    if (form1.Timer3.isRunning())
        form1.Timer3_Timer();
    if (form1.Timer4.isRunning())
        form1.Timer4_Timer();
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
        Form1& form1 = clock.form1();
        QCOMPARE(form1.Label8->text(), QStringLiteral("0d 2h 0m 0s"));

        clock.fake.advance(3600);
        tickRunningTimers(form1);
        QCOMPARE(form1.Label8->text(), QStringLiteral("0d 1h 0m 0s"));
        QCOMPARE(form1.Label1->text(), QStringLiteral("11:00:00"));

        clock.fake.advance(-3600 + 1);
        tickRunningTimers(form1);
        QCOMPARE(form1.Label8->text(), QStringLiteral("0d 1h 59m 59s"));
        QCOMPARE(form1.Label1->text(), QStringLiteral("10:00:01"));
        QCOMPARE(outcome(clock).rings, 0);

        clock.fake.setNow(QDateTime(alarmDay, alarmTime.addSecs(-1)));
        tickRunningTimers(form1);
        QCOMPARE(form1.Label8->text(), QStringLiteral("0d 0h 0m 1s"));
        clock.fake.advance(1);
        tickRunningTimers(form1);
        QVERIFY(clock.forms->form3.isVisible());
        QCOMPARE(outcome(clock).rings, 1);
        QCOMPARE(form1.Label8->text(), QStringLiteral("Alert!!"));
    }

    // After the alarm rang, the clock is set back an hour, so that its second comes round again: it must not ring
    // again, before or after the alarm window is closed.
    void settingTheClockBackAfterTheAlarmDoesNotRingItAgain()
    {
        ClockFixture clock;
        startCountdown(clock, alarmTime);
        Form1& form1 = clock.form1();
        QCOMPARE(outcome(clock).rings, 1);

        clock.fake.advance(-3600);
        for (int second = 0; second <= 3601; ++second, clock.fake.advance(1))
            tickRunningTimers(form1);
        clock.forms->form3.get()->Command1->click();
        clock.fake.advance(-3600);
        for (int second = 0; second <= 3601; ++second, clock.fake.advance(1))
            tickRunningTimers(form1);
        QCOMPARE(outcome(clock).rings, 1);
        QCOMPARE(outcome(clock).missedNotices, 0);
        QCOMPARE(form1.Timer2.interval(), 0);
        QCOMPARE(form1.record.clockMode, QStringLiteral("normal"));
    }

    // Set an hour ahead across the alarm moment, the alarm cannot ring in its second; the user is told once.
    void anHourForwardAcrossTheAlarmIsReportedOnceNeverSilently()
    {
        ClockFixture clock;
        startCountdown(clock, QTime(11, 30, 0));
        Form1& form1 = clock.form1();
        clock.fake.advance(3600);
        clock.fake.answerNext(AnswerOk);
        clock.fake.whileBoxIsUp = [&form1] { tickRunningTimers(form1); };
        tickRunningTimers(form1);
        clock.fake.whileBoxIsUp = nullptr;
        for (int second = 0; second < 10; ++second, clock.fake.advance(1))
            tickRunningTimers(form1);
        QCOMPARE(outcome(clock).missedNotices, 1);
        QCOMPARE(outcome(clock).rings, 0);
        QCOMPARE(form1.Label8->text(), QStringLiteral("Passed..."));
        QCOMPARE(form1.record.clockMode, QStringLiteral("normal"));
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
        Form1& form1 = clock.form1();
        form1.runInBackground();
        form1.Timer3_Timer();
        QCOMPARE(clock.fake.tray.toolTip, QStringLiteral("設定日時まで　あと 0d 0h 0m 1sです。"));

        clock.fake.advance(stallSeconds);
        if (!rings)
            clock.fake.answerNext(AnswerOk);
        clock.fake.whileBoxIsUp = [&form1] { tickRunningTimers(form1); };
        tickRunningTimers(form1);
        clock.fake.whileBoxIsUp = nullptr;
        clock.fake.advance(1);
        tickRunningTimers(form1);

        QCOMPARE(outcome(clock).rings, rings ? 1 : 0);
        QCOMPARE(outcome(clock).missedNotices, rings ? 0 : 1);
        QCOMPARE(clock.forms->form3.isVisible(), rings);
        QCOMPARE(form1.Label8->text(), rings ? QStringLiteral("Alert!!") : QStringLiteral("Passed..."));
        QCOMPARE(form1.record.clockMode, rings ? QStringLiteral("unnormal") : QStringLiteral("normal"));
        QCOMPARE(clock.fake.tray.toolTip, tip);
        QVERIFY(clock.fake.tray.shown);
    }
};

QTEST_MAIN(ClockJumpTest)
#include "clock_jump_test.moc"
