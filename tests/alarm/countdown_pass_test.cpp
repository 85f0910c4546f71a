#include "alarm/countdown.h"
#include "clock/clock_text.h"
#include "clock/model_fixture.h"
#include "support/settings_lines.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
const QDate alarmDay(2024, 5, 1);
const QString missedText = QStringLiteral("設定時間が過ぎました。");

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(alarmDay, QTime(hour, minute, second));
}

// A settings file in alarm mode, as the settings dialog saves it: hour without a leading zero.
QStringList alarmFile(const QString& date, const QString& time, const QString& sound = QString())
{
    const QStringList hms = time.split(u':');
    QStringList lines = alarmSettingsLines(date, hms.value(0), hms.value(1), hms.value(2));
    lines[11] = sound;
    return lines;
}

QStringList alarmFileAt(const QDateTime& moment)
{
    return alarmFile(dateText(moment.date()), timeText(moment.time()));
}

QString targetLineFor(const QDateTime& moment)
{
    return u'～' + dateText(moment.date()) + u' ' + timeText(moment.time()) + u' ';
}

// Alarm mode saved by a clock that never stored an alarm date: the file ends before the date lines.
QStringList neverSetFile()
{
    return {QStringLiteral(" 1530 "), QStringLiteral(" 3000 "), QStringLiteral("2"), QStringLiteral("unnormal")};
}

// The clock as it comes up from the file at the given moment.
void startAt(ModelFixture& f, const QDateTime& moment, const QStringList& file)
{
    f.platform.setNow(moment);
    f.start(file);
}

int alarmSounds(const ModelFixture& f)
{
    int heard = 0;
    for (const auto& sound : f.sounds)
        heard += sound.second == SoundRole::Alarm ? 1 : 0;
    return heard;
}
} // namespace

class CountdownPassTest : public QObject
{
    Q_OBJECT
private slots:
    // What the alarm face shows at the start and one second later, for alarms read from the file.
    void theFaceCountsToTheFileAlarm_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("countdownNext");
        QTest::addColumn<QString>("dateNext");

        const QString zero = QStringLiteral("0d 0h 0m 0s");
        const QString wednesday = QStringLiteral("2024/05/01 Wed");
        QTest::newRow("the last second") << at(9, 59, 59)
                                         << alarmFile(QStringLiteral("2024/05/01"), QStringLiteral("10:00:00"))
                                         << QStringLiteral("0d 0h 0m 1s") << QStringLiteral("～2024/05/01 10:00:00 ")
                                         << wednesday << alertText << wednesday;
        QTest::newRow("one of each unit")
            << at(8, 58, 59) << alarmFile(QStringLiteral("2024/05/02"), QStringLiteral("10:00:00"))
            << QStringLiteral("1d 1h 1m 1s") << QStringLiteral("～2024/05/02 10:00:00 ") << wednesday
            << QStringLiteral("1d 1h 1m 0s") << wednesday;
        QTest::newRow("across midnight the date line turns")
            << QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59))
            << alarmFile(QStringLiteral("2024/05/02"), QStringLiteral("8:00:00")) << QStringLiteral("1d 8h 0m 1s")
            << QStringLiteral("～2024/05/02 8:00:00 ") << QStringLiteral("2024/04/30 Tue")
            << QStringLiteral("1d 8h 0m 0s") << wednesday;

        // A count beyond 2^31 seconds is not shown; it appears once the alarm comes within reach.
        const QDateTime nine = at(9, 0, 0);
        const qint64 longest = std::numeric_limits<qint32>::max();
        QTest::newRow("2^31 - 1 seconds ahead")
            << nine << alarmFileAt(nine.addSecs(longest)) << QStringLiteral("24855d 3h 14m 7s")
            << targetLineFor(nine.addSecs(longest)) << wednesday << QStringLiteral("24855d 3h 14m 6s") << wednesday;
        QTest::newRow("2^31 seconds ahead")
            << nine << alarmFileAt(nine.addSecs(longest + 1)) << zero << targetLineFor(nine.addSecs(longest + 1))
            << wednesday << QStringLiteral("24855d 3h 14m 7s") << wednesday;

        // An alarm that names no moment counts nothing; its target line still shows what the file holds.
        QTest::newRow("never set") << nine << neverSetFile() << zero << QStringLiteral("～Text2 :: ") << wednesday
                                   << zero << wednesday;
        QTest::newRow("a day that does not exist")
            << nine << alarmFile(QStringLiteral("2024/02/30"), QStringLiteral("10:00:00")) << zero
            << QStringLiteral("～2024/02/30 10:00:00 ") << wednesday << zero << wednesday;
    }
    void theFaceCountsToTheFileAlarm()
    {
        QFETCH(QDateTime, start);
        QFETCH(QStringList, file);
        ModelFixture f;
        startAt(f, start, file);
        QCOMPARE(f.model.alarmState(), AlarmState::CountingDown);
        QCOMPARE(f.model.face(), Face::Alarm);
        QVERIFY(f.model.isClockTicking());
        QTEST(f.model.countdownText(), "countdown");
        QTEST(f.model.alarmTargetText(), "target");
        QTEST(f.model.dateLine(), "date");

        f.advance(1);
        QTEST(f.model.countdownText(), "countdownNext");
        QTEST(f.model.dateLine(), "dateNext");
        QTEST(f.model.alarmTargetText(), "target");
        QVERIFY(f.platform.boxes.isEmpty());
    }

    // A count stuck at zero must not be taken for a count that reached zero.
    void anAlarmThatNamesNoMomentNeverRings_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::newRow("never set") << neverSetFile();
        QTest::newRow("a day that does not exist")
            << alarmFile(QStringLiteral("2024/02/30"), QStringLiteral("10:00:00"));
        QTest::newRow("an hour that does not exist")
            << alarmFile(QStringLiteral("2024/05/01"), QStringLiteral("25:00:00"));
    }
    void anAlarmThatNamesNoMomentNeverRings()
    {
        QFETCH(QStringList, file);
        ModelFixture f;
        startAt(f, at(9, 59, 59), file);
        for (const QDateTime& moment : {at(10, 0, 0), at(10, 0, 6), QDateTime(QDate(2024, 5, 2), QTime(1, 0, 0)),
                                        QDateTime(QDate(2024, 5, 31), QTime(10, 0, 0))}) {
            f.tickAt(moment);
            QCOMPARE(f.model.alarmState(), AlarmState::CountingDown);
            QCOMPARE(f.model.countdownText(), QStringLiteral("0d 0h 0m 0s"));
        }
        QCOMPARE(f.raised, 0);
        QVERIFY(f.sounds.isEmpty());
        QVERIFY(f.platform.boxes.isEmpty());
        QCOMPARE(f.model.timeText(), QStringLiteral("10:00:00"));
    }

    // Up to five seconds late the alarm still rings, once, with the sound the file names.
    void theAlarmSecondRingsOnce_data()
    {
        QTest::addColumn<int>("late");
        QTest::addColumn<QString>("sound");
        QTest::newRow("on time, a beep") << 0 << QString();
        QTest::newRow("two seconds late, a file") << 2 << QStringLiteral("/home/user/アラーム 音.wav");
        QTest::newRow("five seconds late") << 5 << QStringLiteral("/home/user/alarm.wav");
    }
    void theAlarmSecondRingsOnce()
    {
        QFETCH(int, late);
        QFETCH(QString, sound);
        ModelFixture f;
        startAt(f, at(9, 59, 59), alarmFile(QStringLiteral("2024/05/01"), QStringLiteral("10:00:00"), sound));
        QCOMPARE(f.raised, 0);

        f.tickAt(at(10, 0, late));
        QCOMPARE(f.raised, 1);
        QCOMPARE(f.raisedMissedWhileAway, 0);
        QCOMPARE(f.sounds, (QList<QPair<QString, SoundRole>>{{sound, SoundRole::Alarm}}));
        QCOMPARE(f.model.alarmState(), AlarmState::Raised);
        QCOMPARE(f.model.countdownText(), alertText);
        QVERIFY(f.model.isAlarmWindowOpen());
        // Alarm mode holds until the user closes the alarm window.
        QCOMPARE(f.model.settings().clockMode, ClockMode::Alarm);
        QVERIFY(f.platform.boxes.isEmpty());

        f.advance(1);
        f.advance(1);
        QCOMPARE(f.raised, 1);
        QCOMPARE(alarmSounds(f), 1);
        QCOMPARE(f.model.countdownText(), alertText);
    }

    // The box of a missed alarm is modal: ticks keep coming while it is up, and must not report it again.
    void aMissedAlarmIsReportedOnceEvenWhileTicksComeInTheBox_data()
    {
        QTest::addColumn<int>("late");
        QTest::newRow("six seconds late") << 6;
        QTest::newRow("a minute late") << 70;
    }
    void aMissedAlarmIsReportedOnceEvenWhileTicksComeInTheBox()
    {
        QFETCH(int, late);
        ModelFixture f;
        startAt(f, at(9, 0, 0), alarmFile(QStringLiteral("2024/05/01"), QStringLiteral("10:00:00")));
        f.platform.answerNext(MessageAnswer::Ok);
        f.platform.whileBoxIsUp = [&f] {
            f.model.tick(f.platform.current);
            f.advance(1);
        };
        f.tickAt(at(10, 0, 0).addSecs(late));
        f.platform.whileBoxIsUp = nullptr;

        QCOMPARE(f.platform.boxes.size(), 1);
        QCOMPARE(f.platform.boxes[0].text, missedText);
        QCOMPARE(f.platform.boxes[0].caption, QStringLiteral("アラーム設定"));
        QCOMPARE(f.platform.boxes[0].buttons, MessageButtons::Ok);
        QCOMPARE(f.platform.boxes[0].icon, MessageIcon::None);
        QCOMPARE(f.model.alarmState(), AlarmState::Missed);
        QCOMPARE(f.model.countdownText(), passedText);
        QCOMPARE(f.model.settings().clockMode, ClockMode::Clock);
        QCOMPARE(f.raised, 0);
        QVERIFY(f.sounds.isEmpty());
        QVERIFY(!f.model.isAlarmWindowOpen());

        f.advance(1);
        QCOMPARE(f.platform.boxes.size(), 1);
        QCOMPARE(f.model.countdownText(), passedText);
    }

    // In the tray the tip follows every second of the count; the alarm opens its window but the clock stays in the
    // tray, with the date as its tip.
    void inTheTrayTheTipCountsThenTurnsToTheDate()
    {
        ModelFixture f;
        startAt(f, at(7, 54, 51), alarmFile(QStringLiteral("2024/05/01"), QStringLiteral("10:00:00")));
        f.model.enterTray();
        QCOMPARE(f.model.trayTipText(), QStringLiteral("設定日時まで\u3000あと 0d 2h 5m 9sです。"));
        QSignalSpy tipChanged(&f.model, &ClockModel::trayTipChanged);
        f.advance(1);
        QCOMPARE(f.model.trayTipText(), QStringLiteral("設定日時まで\u3000あと 0d 2h 5m 8sです。"));
        QCOMPARE(tipChanged.size(), 1);

        f.tickAt(at(10, 0, 0));
        QCOMPARE(f.raised, 1);
        QVERIFY(f.model.inTray());
        QCOMPARE(f.model.trayTipSource(), TrayTip::Date);
        QCOMPARE(f.model.trayTipText(), QStringLiteral("2024/05/01 Wed"));
    }

    void anAlarmOutsideTheTrayLeavesTheTipAlone()
    {
        ModelFixture f;
        startAt(f, at(9, 59, 59), alarmFile(QStringLiteral("2024/05/01"), QStringLiteral("10:00:00")));
        QSignalSpy tipChanged(&f.model, &ClockModel::trayTipChanged);
        f.tickAt(at(10, 0, 0));
        QCOMPARE(f.raised, 1);
        QVERIFY(!f.model.inTray());
        QCOMPARE(tipChanged.size(), 0);
        QCOMPARE(f.model.trayTipText(), QString());
    }

    // Closing the alarm window changes the running clock only: the file is written at the next save (OK, exit), so
    // until then it still says alarm mode.
    void closingTheAlarmWindowReturnsToClockModeWithoutSaving()
    {
        ModelFixture f;
        const QStringList file = alarmFile(QStringLiteral("2024/05/01"), QStringLiteral("10:00:00"));
        startAt(f, at(9, 59, 59), file);
        f.tickAt(at(10, 0, 0));
        QCOMPARE(f.raised, 1);
        f.platform.setNow(at(10, 0, 1));
        f.model.acknowledgeAlarm();

        QCOMPARE(f.model.settings().clockMode, ClockMode::Clock);
        QCOMPARE(f.model.face(), Face::Clock);
        QCOMPARE(f.model.alarmState(), AlarmState::None);
        QCOMPARE(f.model.countdownText(), noAlarmText);
        QVERIFY(!f.model.isAlarmWindowOpen());
        QCOMPARE(f.model.timeText(), QStringLiteral("10:00:01"));
        QCOMPARE(f.platform.readSettings(), settingsFileBytes(file));

        f.advance(60);
        QCOMPARE(f.raised, 1);
        QCOMPARE(f.model.timeText(), QStringLiteral("10:01:01"));
    }
};

QTEST_GUILESS_MAIN(CountdownPassTest)
#include "countdown_pass_test.moc"
