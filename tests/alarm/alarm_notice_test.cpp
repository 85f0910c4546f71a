// The desktop hears of the alarm: a notification when it rings or is found missed, taken down once the user has
// dealt with it.

#include "alarm/alarm_window.h"
#include "clock/clock_fixture.h"

#include <QtTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

const QDate day(2024, 5, 1);
const QString reached = QStringLiteral("設定日時になりました。");
const QString passed = QStringLiteral("設定した日時が過ぎました。");
const QStringList withdraw{QStringLiteral("withdraw")};

QStringList notify(const QString& summary)
{
    return {QStringLiteral("notify"), summary, QStringLiteral("wake up")};
}

} // namespace

class AlarmNoticeTest : public QObject
{
    Q_OBJECT
private slots:
    // Rung in its second, or found gone by at start: the notification stands while the alarm window is open.
    void theNotificationLastsAsLongAsTheAlarmWindow_data()
    {
        QTest::addColumn<QTime>("startAt");
        QTest::addColumn<QString>("summary");
        QTest::newRow("rings") << QTime(9, 59, 59) << reached;
        QTest::newRow("passed before the start") << QTime(10, 0, 30) << passed;
    }
    void theNotificationLastsAsLongAsTheAlarmWindow()
    {
        QFETCH(QTime, startAt);
        QFETCH(QString, summary);
        ClockFixture clock;
        clock.fake.setNow(QDateTime(day, startAt));
        if (summary == passed)
            clock.fake.answerNext(MessageAnswer::Ok);
        QVERIFY(clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"),
                                                   QStringLiteral("00"), QStringLiteral("00"))));
        clock.advance(1);
        clock.advance(1);
        QCOMPARE(clock.fake.notifications, QList<QStringList>{notify(summary)});

        AlarmWindow* window = clock.app->alarmWindow().get();
        QVERIFY(window);
        window->close();
        ClockFixture::flushDeletes();
        QCOMPARE(clock.fake.notifications, (QList<QStringList>{notify(summary), withdraw}));
    }

    // Missed while the clock ran (asleep, stalled): the desktop hears at once, before the box that waits for the
    // user, and the notification goes when the box is answered.
    void aMissedAlarmIsNotifiedBeforeItsBoxAndWithdrawnAfter()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(day, QTime(9, 59, 59)));
        QVERIFY(clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"),
                                                   QStringLiteral("00"), QStringLiteral("00"))));
        QList<QStringList> whileBoxUp;
        clock.fake.whileBoxIsUp = [&] { whileBoxUp = clock.fake.notifications; };
        clock.fake.answerNext(MessageAnswer::Ok);

        clock.tickAt(QDateTime(day, QTime(10, 20, 0)));

        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(whileBoxUp, QList<QStringList>{notify(passed)});
        QCOMPARE(clock.fake.notifications, (QList<QStringList>{notify(passed), withdraw}));
        QVERIFY(!clock.app->alarmWindow().isOpen());
    }
};

QTEST_MAIN(AlarmNoticeTest)
#include "alarm_notice_test.moc"
