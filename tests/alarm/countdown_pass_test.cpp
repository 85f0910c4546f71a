#include "alarm/form3.h"
#include "clock/clock_fixture.h"
#include "clock/twips.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
const QDate alarmDay(2024, 5, 1);

// A clock counting down to 10:00:00 on alarmDay, started at the given time.
void startCountdown(ClockFixture& clock, QTime startTime, const QString& sound = QString())
{
    clock.fake.setNow(QDateTime(alarmDay, startTime));
    QStringList lines = alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"), QStringLiteral("00"),
                                           QStringLiteral("00"));
    lines[11] = sound;
    clock.startWith(lines);
    QCOMPARE(clock.form1().Timer2.interval(), 50);
}
} // namespace

class CountdownPassTest : public QObject
{
    Q_OBJECT
private slots:
    void theLastSecondCountsThenTheAlarmRingsOnce()
    {
        ClockFixture clock;
        startCountdown(clock, QTime(9, 59, 59));
        Form1& form1 = clock.form1();
        form1.Timer2_Timer();
        QCOMPARE(form1.Label8->text(), QStringLiteral("0d 0h 0m 1s"));
        QCOMPARE(form1.Label12->text(), QStringLiteral("～2024/05/01 10:00:00 "));
        QCOMPARE(form1.Label2->text(), QStringLiteral("2024/05/01 Wed"));
        QVERIFY(!clock.forms->form3.isLoaded());

        clock.fake.advance(1);
        form1.Timer2_Timer();
        Form3* form3 = clock.forms->form3.get();
        QVERIFY(form3 && form3->isVisible());
        QCOMPARE(form3->windowTitle(), QStringLiteral("\u3000設定日時になりました。"));
        QCOMPARE(form3->Text1->toPlainText(), QStringLiteral("wake up"));
        QCOMPARE(clock.fake.beeps, 1);
        QCOMPARE(form1.Label8->text(), QStringLiteral("Alert!!"));
        QCOMPARE(form1.Timer2.interval(), 0);
        QCOMPARE(form1.record.clockMode, QStringLiteral("unnormal"));
        QVERIFY(clock.fake.boxes.isEmpty());
    }

    void aLatePassStillRingsWithTheChosenSound()
    {
        ClockFixture clock;
        const QString wav = QStringLiteral("/home/user/アラーム 音.wav");
        startCountdown(clock, QTime(9, 0, 0), wav);
        clock.fake.setNow(QDateTime(alarmDay, QTime(10, 0, 2)));
        clock.form1().Timer2_Timer();
        QVERIFY(clock.forms->form3.isVisible());
        QCOMPARE(clock.fake.playedSounds, QStringList{wav});
        QCOMPARE(clock.fake.beeps, 0);
        QVERIFY(clock.fake.boxes.isEmpty());
    }

    void aLongMissedAlarmIsReportedOnceEvenWhileTimersFireInTheBox()
    {
        ClockFixture clock;
        startCountdown(clock, QTime(9, 0, 0));
        Form1& form1 = clock.form1();
        clock.fake.setNow(QDateTime(alarmDay, QTime(10, 1, 10)));
        clock.fake.answerNext(AnswerOk);
        clock.fake.whileBoxIsUp = [&form1] { form1.Timer2_Timer(); };
        form1.Timer2_Timer();
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("設定時間が過ぎました。"));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("アラーム設定"));
        QCOMPARE(clock.fake.boxes[0].style, 0);
        QCOMPARE(form1.Label8->text(), QStringLiteral("Passed..."));
        QCOMPARE(form1.record.clockMode, QStringLiteral("normal"));
        QCOMPARE(form1.Timer2.interval(), 0);
        QVERIFY(!clock.forms->form3.isLoaded());
        QCOMPARE(clock.fake.beeps, 0);
    }

    void theDateLineFollowsTodayAcrossMidnight()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59)));
        clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("8"), QStringLiteral("00"),
                                           QStringLiteral("00")));
        Form1& form1 = clock.form1();
        form1.Timer2_Timer();
        QCOMPARE(form1.Label2->text(), QStringLiteral("2024/04/30 Tue"));
        QCOMPARE(form1.Label8->text(), QStringLiteral("1d 8h 0m 1s"));
        QCOMPARE(form1.Label12->text(), QStringLiteral("～2024/05/02 8:00:00 "));
        clock.fake.advance(1);
        form1.Timer2_Timer();
        QCOMPARE(form1.Label2->text(), QStringLiteral("2024/05/01 Wed"));
    }

    void anAlarmDueInTheTrayOpensItsWindowAndTheTipTurnsToTheDate()
    {
        ClockFixture clock;
        startCountdown(clock, QTime(9, 59, 59));
        Form1& form1 = clock.form1();
        form1.runInBackground();
        QCOMPARE(form1.Timer3.interval(), 500);
        QCOMPARE(form1.Timer4.interval(), 0);

        clock.fake.advance(1);
        form1.Timer2_Timer();
        QVERIFY(clock.forms->form3.isVisible());
        QCOMPARE(form1.Timer3.interval(), 0);
        QCOMPARE(form1.Timer4.interval(), 1000);
        QVERIFY(clock.fake.tray.shown);
        QVERIFY(!form1.isVisible());
    }

    void anAlarmInTheForegroundLeavesTheTrayTimersAlone()
    {
        ClockFixture clock;
        startCountdown(clock, QTime(10, 0, 0));
        clock.form1().Timer2_Timer();
        QVERIFY(clock.forms->form3.isVisible());
        QCOMPARE(clock.form1().Timer3.interval(), 0);
        QCOMPARE(clock.form1().Timer4.interval(), 0);
    }

    void closingTheAlarmWindowReturnsToClockMode_data()
    {
        QTest::addColumn<bool>("byOkButton");
        QTest::newRow("O K") << true;
        QTest::newRow("close box") << false;
    }
    void closingTheAlarmWindowReturnsToClockMode()
    {
        QFETCH(bool, byOkButton);
        ClockFixture clock;
        startCountdown(clock, QTime(10, 0, 0));
        Form1& form1 = clock.form1();
        form1.Timer2_Timer();
        Form3* form3 = clock.forms->form3.get();
        QVERIFY(form3);
        if (byOkButton)
            QTest::mouseClick(form3->Command1, Qt::LeftButton);
        else
            form3->close();
        QVERIFY(!clock.forms->form3.isLoaded());
        QCOMPARE(form1.record.clockMode, QStringLiteral("normal"));
        QCOMPARE(form1.Timer2.interval(), 0);
        QCOMPARE(form1.Timer1.interval(), 100);
        QCOMPARE(form1.Picture1->x(), px(-60));
        QCOMPARE(form1.Label1->alignment(), Qt::AlignCenter);
        // Nothing is saved until the next save.
        QVERIFY(clock.fake.readSettings().contains("unnormal"));
    }

    void theTrayReminderShowsTheTimeLeftUntilTheAlarm()
    {
        ClockFixture clock;
        startCountdown(clock, QTime(7, 54, 51));
        Form1& form1 = clock.form1();
        form1.runInBackground();
        form1.Timer2_Timer();
        form1.Timer3_Timer();
        QCOMPARE(clock.fake.tray.toolTip, QStringLiteral("設定日時まで\u3000あと 0d 2h 5m 9sです。"));

        form1.setCaption(form1.Label8, QStringLiteral("Passed..."));
        form1.Timer3_Timer();
        QCOMPARE(clock.fake.tray.toolTip, QStringLiteral("設定日時まで\u3000あと Passed...です。"));
        QCOMPARE(form1.Timer3.interval(), 500);

        form1.setCaption(form1.Label8, QStringLiteral("Alert!!"));
        form1.Timer3_Timer();
        QCOMPARE(clock.fake.tray.toolTip, QStringLiteral("設定日時を過ぎました。"));
        QCOMPARE(form1.Timer3.interval(), 0);
    }
};

QTEST_MAIN(CountdownPassTest)
#include "countdown_pass_test.moc"
