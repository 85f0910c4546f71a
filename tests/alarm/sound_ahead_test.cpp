// What playing a sound takes is made ready ten minutes before the alarm or a chime is due, once, and not at all by a
// clock that has nothing to sound.

#include "clock/clock_fixture.h"

#include <QtTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// Builds a moment on the one day every row uses, so rows differ only in their time of day. The day
// must match the "2024/05/01" alarm date in the settings lines, or the alarm rows would not count
// down to a moment that day.
QDateTime at(QTime time)
{
    return QDateTime(QDate(2024, 5, 1), time);
}

} // namespace

// Each row starts the clock at startAt and ticks only the seconds that matter: the one before
// readiness, readiness itself, the one before the sound and the sound. This pins the preparation
// to one second and shows that later ticks do not repeat it.
class SoundAheadTest : public QObject
{
    Q_OBJECT
private slots:
    void readyTenMinutesBeforeTheSound_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QTime>("startAt");
        QTest::addColumn<QTime>("readyAt"); // none: never
        QTest::addColumn<QTime>("soundAt");

        const QStringList alarmAtTen = alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"),
                                                          QStringLiteral("00"), QStringLiteral("00"));
        QStringList chime = typicalSettingsLines();
        // Index 12 is the chime switch, as the chime cases in the window tests also use it; "yes"
        // turns it on. The first half hour after 9:00:01 is 9:30:00, so readiness is due at
        // 9:20:00.
        chime[12] = QStringLiteral("yes");
        QStringList alarmAndChime = alarmAtTen;
        // Alarm at 10:00 and chime on: the 9:30 chime is the nearer sound, so readiness follows it
        // (9:20:00) and not the alarm (9:50:00).
        alarmAndChime[12] = QStringLiteral("yes");

        QTest::newRow("alarm an hour ahead") << alarmAtTen << QTime(9, 0, 0) << QTime(9, 50, 0) << QTime(10, 0, 0);
        // Ten seconds before the alarm is already inside the ten minutes, so the preparation
        // happens during start itself. readyAt equal to startAt makes the test body skip its
        // before-and-after checks.
        QTest::newRow("alarm near at start") << alarmAtTen << QTime(9, 59, 50) << QTime(9, 59, 50) << QTime(10, 0, 0);
        QTest::newRow("chime, just past the hour") << chime << QTime(9, 0, 1) << QTime(9, 20, 0) << QTime(9, 30, 0);
        QTest::newRow("chime near at start") << chime << QTime(9, 25, 0) << QTime(9, 25, 0) << QTime(9, 30, 0);
        QTest::newRow("the chime before the alarm")
            << alarmAndChime << QTime(9, 0, 1) << QTime(9, 20, 0) << QTime(9, 30, 0);
        // readyAt is an invalid QTime, meaning no preparation ever. soundAt 10:00 is only a second
        // to tick through; both counts must stay zero.
        QTest::newRow("nothing to sound") << typicalSettingsLines() << QTime(9, 0, 0) << QTime() << QTime(10, 0, 0);
    }
    void readyTenMinutesBeforeTheSound()
    {
        QFETCH(QStringList, lines);
        QFETCH(QTime, startAt);
        QFETCH(QTime, readyAt);
        QFETCH(QTime, soundAt);
        ClockFixture clock;
        clock.fake.setNow(at(startAt));
        QVERIFY(clock.startWith(lines));
        // Only when readiness lies after the start: nothing is prepared at start or one second
        // early, so the count can only turn to one on the readiness second.
        if (readyAt.isValid() && readyAt > startAt) {
            QCOMPARE(clock.fake.soundPreparations, 0);
            clock.tickAt(at(readyAt.addSecs(-1)));
            QCOMPARE(clock.fake.soundPreparations, 0);
            clock.tickAt(at(readyAt));
        }
        // The two later ticks must not prepare again: the count below is one, not two or three.
        clock.tickAt(at(soundAt.addSecs(-1)));
        clock.tickAt(at(soundAt));
        QCOMPARE(clock.fake.soundPreparations, readyAt.isValid() ? 1 : 0);
        if (readyAt.isValid())
            QCOMPARE(clock.fake.soundPreparedAt, at(readyAt));
        // A played file and a beep each count as the sound, so a row passes whichever way the
        // settings make the clock sound.
        QCOMPARE(clock.fake.playedSounds.size() + clock.fake.beeps, readyAt.isValid() ? 1 : 0);
    }

    // An alarm set from the settings dialog a few seconds ahead is ready at the next second, before it rings.
    void anAlarmSetCloseIsReadyBeforeItRings()
    {
        ClockFixture clock;
        clock.fake.setNow(at(QTime(9, 0, 0)));
        QVERIFY(clock.startWith(typicalSettingsLines()));
        AlarmChoice choice;
        choice.mode = ClockMode::Alarm;
        choice.date = QDate(2024, 5, 1);
        choice.hour = QStringLiteral("9");
        choice.minute = QStringLiteral("00");
        choice.second = QStringLiteral("05");
        choice.message = QStringLiteral("tea");
        QCOMPARE(clock.model().acceptSettings(choice), AcceptOutcome::Accepted);
        // From 9:00:00 to 9:00:01 leaves four seconds to the 9:00:05 alarm. The next tick prepares
        // the sound, and beeps still at zero shows it has not rung yet.
        clock.advance(1);
        QCOMPARE(clock.fake.soundPreparations, 1);
        QCOMPARE(clock.fake.beeps, 0);
    }
};

QTEST_MAIN(SoundAheadTest)
#include "sound_ahead_test.moc"
