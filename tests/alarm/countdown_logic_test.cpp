/*
 * Tests the countdown's pure functions, each fed fixed moments. remainingText formats a count of
 * seconds. evaluateCountdown compares a moment with a stored date and time text and returns an
 * outcome and the seconds left. Other cases check how the repeated autumn hour is counted, the
 * exact target-line and tray-tip texts, and alarmHasPassed, which the settings dialog's passed
 * check is tested through.
 */
#include "alarm/countdown.h"

#include <QScopeGuard>
#include <QTest>

#include <ctime>
#include <limits>

using namespace tidewisp;

class CountdownLogicTest : public QObject
{
    Q_OBJECT
private slots:
    void remainingTimeTexts_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("one second") << qint64(1) << "0d 0h 0m 1s";
        QTest::newRow("59 seconds") << qint64(59) << "0d 0h 0m 59s";
        QTest::newRow("one day") << qint64(86400) << "1d 0h 0m 0s";
        // 90061 = 86400 + 3600 + 60 + 1, one of each unit.
        QTest::newRow("1d 1h 1m 1s") << qint64(90061) << "1d 1h 1m 1s";
        QTest::newRow("2d 3h 0m 9s") << qint64(2 * 86400 + 3 * 3600 + 9) << "2d 3h 0m 9s";
        // Days are neither capped nor padded, so 123 days print as three digits.
        QTest::newRow("more than 99 days") << qint64(123 * 86400 + 4 * 3600 + 5 * 60 + 6) << "123d 4h 5m 6s";
    }
    void remainingTimeTexts()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(remainingText(seconds), text);
    }

    void passesCompareMomentsToTheSecond_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<qint64>("left");
        const QDate day(2024, 5, 1);
        const int raise = int(CountdownOutcome::Raise), missed = int(CountdownOutcome::Missed),
                  ahead = int(CountdownOutcome::Ahead);
        // At 9:59:59.999 one whole second is left, not one millisecond, because the comparison
        // drops the milliseconds.
        QTest::newRow("one second before") << QDateTime(day, QTime(9, 59, 59, 999)) << "2024/05/01"
                                           << "10:00:00" << ahead << qint64(1);
        QTest::newRow("in its second") << QDateTime(day, QTime(10, 0, 0, 700)) << "2024/05/01"
                                       << "10:00:00" << raise << qint64(0);
        QTest::newRow("hour without zero") << QDateTime(day, QTime(7, 30, 0)) << "2024/05/01"
                                           << "7:30:00" << raise << qint64(0);
        QTest::newRow("two seconds late still rings") << QDateTime(day, QTime(10, 0, 2)) << "2024/05/01"
                                                      << "10:00:00" << raise << qint64(0);
        // Up to five seconds late still gives Raise with nothing left; the next row, at six
        // seconds, gives Missed.
        QTest::newRow("five seconds late still rings") << QDateTime(day, QTime(10, 0, 5)) << "2024/05/01"
                                                       << "10:00:00" << raise << qint64(0);
        QTest::newRow("six seconds late is missed") << QDateTime(day, QTime(10, 0, 6)) << "2024/05/01"
                                                    << "10:00:00" << missed << qint64(0);
        // At 9:30 an alarm at 9:00 is half an hour past; the hour has no leading zero and must be
        // read as a number.
        QTest::newRow("9:00 is before 10:00") << QDateTime(day, QTime(9, 30, 0)) << "2024/05/01"
                                              << "9:00:00" << missed << qint64(0);
        // Date and time text that names no moment gives Ahead with 0 left, never Raise or Missed.
        QTest::newRow("never set") << QDateTime(day, QTime(9, 0, 0)) << "Text2"
                                   << "::" << ahead << qint64(0);
        QTest::newRow("empty time") << QDateTime(day, QTime(9, 0, 0)) << "2024/05/01"
                                    << "" << ahead << qint64(0);
        QTest::newRow("no such day") << QDateTime(day, QTime(9, 0, 0)) << "2024/0/0"
                                     << "10:00:00" << ahead << qint64(0);
        // Full-width digits are refused, not read as 2024.
        QTest::newRow("full-width digits") << QDateTime(day, QTime(9, 0, 0)) << "２０２４/05/01"
                                           << "10:00:00" << ahead << qint64(0);
        QTest::newRow("trailing text") << QDateTime(day, QTime(9, 0, 0)) << "2024/05/01"
                                       << "10:00:00 " << ahead << qint64(0);
        // 2099 is about 75 years, roughly 2.37e9 seconds, past 2024, which is more than 2^31; the
        // outcome stays Ahead but no count is given.
        QTest::newRow("beyond 2^31 seconds") << QDateTime(day, QTime(9, 0, 0)) << "2099/05/01"
                                             << "10:00:00" << ahead << qint64(0);
        QTest::newRow("a week ahead") << QDateTime(day, QTime(10, 0, 0)) << "2024/05/08"
                                      << "10:00:00" << ahead << qint64(7 * 86400);
    }
    void passesCompareMomentsToTheSecond()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(int, outcome);
        QFETCH(qint64, left);
        const CountdownPass pass = evaluateCountdown(now, date, time);
        QCOMPARE(int(pass.outcome), outcome);
        QCOMPARE(pass.secondsLeft, left);
    }

    // In the hour repeated when the clocks go back, one time of day names two moments an hour apart: the count
    // runs from the moment it is. A rule of its own, so that no zone database need be installed.
    void theRepeatedHourCountsFromTheMomentItIs()
    {
        const QByteArray zone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // The guard puts TZ back, or unsets it, even when a QCOMPARE returns early. tzset makes
        // the C library read TZ again.
        const auto restore = qScopeGuard([&] {
            if (hadZone)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        });
        // POSIX rule: CET is UTC+1, and CEST runs from 2:00 on the last Sunday of March to 3:00 on
        // the last Sunday of October, which in 2024 is the 27th.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        // 2:30 for the second time on 2024-10-27 is 1:30 UTC; the alarm at 3:00 is 2:00 UTC.
        const qint64 secondTime = QDateTime(QDate(2024, 10, 27), QTime(1, 30), Qt::UTC).toMSecsSinceEpoch();
        // Both ends of the second must count the same 30 minutes.
        for (const qint64 sub : {0, 999}) {
            const QDateTime now = QDateTime::fromMSecsSinceEpoch(secondTime + sub, Qt::LocalTime);
            QCOMPARE(now.time().hour(), 2);
            const CountdownPass pass = evaluateCountdown(now, QStringLiteral("2024/10/27"), QStringLiteral("3:00:00"));
            QCOMPARE(int(pass.outcome), int(CountdownOutcome::Ahead));
            // Counted from the first 2:30 (CEST, 0:30 UTC), the result would be 90 minutes; 30
            // shows the later moment is used.
            QCOMPARE(pass.secondsLeft, qint64(30 * 60));
        }
    }

    void theTargetLineAndTrayTipsKeepTheirExactForm()
    {
        // The target line has a leading wave dash and a trailing space, and the hour is not
        // padded.
        QCOMPARE(alarmTargetLine(QStringLiteral("2026/12/31"), QStringLiteral("9:05:00")),
                 QStringLiteral("～2026/12/31 9:05:00 "));
        QCOMPARE(reminderTip(QStringLiteral("0d 2h 5m 9s")),
                 QStringLiteral("設定日時まで\u3000あと 0d 2h 5m 9sです。"));
        // The tip wraps any text, not only a count.
        QCOMPARE(reminderTip(QStringLiteral("Passed...")), QStringLiteral("設定日時まで\u3000あと Passed...です。"));
    }

    void theDialogsPassedCheck_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("passed");
        const QDate today(2024, 5, 1);
        QTest::newRow("one second later") << today << "9:30:01" << QTime(9, 30, 0, 900) << false;
        // The same second is not passed, even 900 ms into it; one second earlier is passed.
        QTest::newRow("the same second") << today << "9:30:00" << QTime(9, 30, 0, 900) << false;
        QTest::newRow("one second earlier") << today << "9:29:59" << QTime(9, 30, 0) << true;
        QTest::newRow("yesterday") << today.addDays(-1) << "23:59:59" << QTime(0, 0, 0) << true;
        QTest::newRow("tomorrow at midnight") << today.addDays(1) << "0:00:00" << QTime(23, 59, 59) << false;
        QTest::newRow("9:30 vs 10:00") << today << "10:00:00" << QTime(9, 30, 0) << false;
        QTest::newRow("9:30 vs 9:00") << today << "9:00:00" << QTime(9, 30, 0) << true;
        QTest::newRow("10:30 vs 9:45") << today << "9:45:00" << QTime(10, 30, 0) << true;
    }
    void theDialogsPassedCheck()
    {
        QFETCH(QDate, date);
        QFETCH(QString, time);
        QFETCH(QTime, now);
        QFETCH(bool, passed);
        // Each now is the given time on 2024-05-01, so the yesterday and tomorrow rows cross a day
        // boundary.
        QCOMPARE(alarmHasPassed(date, time, QDateTime(QDate(2024, 5, 1), now)), passed);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(CountdownLogicTest)
#include "countdown_logic_test.moc"
