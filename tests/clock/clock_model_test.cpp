/*
 * Drives the clock model without a window, through a model fixture whose platform fakes the
 * current time, message boxes with their answers, sounds and the settings file. A table of stories
 * runs a user's actions from 9:00:00 as callables and then checks the alarm state, face, countdown
 * text, tray tip, the texts of every box shown and the number of alarm sounds. Further cases cover
 * the mode decided at start from the saved file, chimes, how ticks nest and finish, the saved copy
 * of an accepted choice, refusals, the colour cycle and failed saves. A box that a call will raise
 * is answered beforehand with answerNext.
 */
#include "alarm/countdown.h"
#include "clock/model_fixture.h"
#include "support/settings_lines.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
// The one day all moments and alarm dates use, so an alarm set "today" matches the fixture's
// clock.
const QDate day(2024, 5, 1);

QDateTime at(int hour, int minute, int second, int msec = 0)
{
    return QDateTime(day, QTime(hour, minute, second, msec));
}

QStringList fileLines(const QString& mode, const QString& hour, const QString& minute, const QString& second)
{
    QStringList lines = alarmSettingsLines(QStringLiteral("2024/05/01"), hour, minute, second);
    lines[3] = mode;
    return lines;
}

// An alarm-mode choice with the fixed message "wake up", which the save case later finds in the
// file.
AlarmChoice alarmAt(const QDate& date, const QString& hour, const QString& minute, const QString& second)
{
    AlarmChoice choice;
    choice.mode = ClockMode::Alarm;
    choice.date = date;
    choice.hour = hour;
    choice.minute = minute;
    choice.second = second;
    choice.message = QStringLiteral("wake up");
    return choice;
}

// The same choice switched to clock mode, so its alarm fields are present but should not count.
AlarmChoice clockModeChoice()
{
    AlarmChoice choice = alarmAt(day, QStringLiteral("10"), QStringLiteral("00"), QStringLiteral("00"));
    choice.mode = ClockMode::Clock;
    return choice;
}

// Joins every shown box's text with '|', so one string comparison checks how many boxes appeared
// and in what order. With no box it is empty.
QString boxTexts(const FakePlatform& platform)
{
    QStringList texts;
    for (const RecordedBox& box : platform.boxes)
        texts << box.text;
    return texts.join(u'|');
}

using Step = std::function<void(ModelFixture&)>;
} // namespace

// Registers the callable and the enums so QTest tables can hold them as columns.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(AlarmState)
Q_DECLARE_METATYPE(Face)

class ClockModelTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row runs a user's story from a start at 9:00:00 and checks where it leaves the clock.
    void stories_data()
    {
        QTest::addColumn<Step>("story");
        QTest::addColumn<AlarmState>("state");
        QTest::addColumn<Face>("face");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("boxes");
        // Only sounds with the Alarm role are counted, so a chime never adds to this column.
        QTest::addColumn<int>("expectedAlarmSounds");

        const QString missed = QStringLiteral("設定時間が過ぎました。");
        const QString refused = QStringLiteral("設定した時間は過ぎています。設定し直してください。");

        // From 9:00:00 to 9:30:00 is 1800 seconds, shown as "0d 0h 30m 0s" as soon as the choice
        // is accepted, without waiting for a tick.
        QTest::newRow("an alarm set for 9:30 counts down at once") << Step([](ModelFixture& f) {
            f.start();
            QCOMPARE(
                f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("30"), QStringLiteral("00"))),
                AcceptOutcome::Accepted);
        }) << AlarmState::CountingDown << Face::Alarm << QStringLiteral("0d 0h 30m 0s")
                                                                   << QString() << QString() << 0;
        // Ticks at 9:00:01, 9:00:02 and 9:00:03: it rings on the 9:00:02 tick, and the tick after
        // it does not ring again, so one sound.
        QTest::newRow("the alarm second rings once") << Step([](ModelFixture& f) {
            f.start();
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("02")));
            f.advance(1);
            f.advance(1);
            f.advance(1);
        }) << AlarmState::Raised << Face::Alarm << alertText
                                                     << QString() << QString() << 1;
        // One jump from 9:00:00 to 9:00:15 passes the 9:00:10 alarm by five seconds. That is still
        // close enough to ring.
        QTest::newRow("a pass five seconds late still rings") << Step([](ModelFixture& f) {
            f.start();
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("10")));
            f.advance(15);
        }) << AlarmState::Raised << Face::Alarm << alertText << QString()
                                                              << QString() << 1;
        // A jump of 70 seconds lands at 9:01:10, a minute past 9:00:10. The alarm is reported
        // missed in one box and never sounds, and the extra tick after that changes nothing.
        QTest::newRow("a machine asleep across the second reports it missed, silently") << Step([](ModelFixture& f) {
            f.start();
            f.platform.answerNext(MessageAnswer::Ok);
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("10")));
            f.advance(70);
            f.advance(1);
        }) << AlarmState::Missed << Face::Alarm << passedText << QString() << missed << 0;
        // 8:59:59 lies before the 9:00:00 start, so the choice is refused with a box. The state
        // stays None and the face shows the no-alarm text.
        QTest::newRow("a past moment is refused and nothing counts") << Step([](ModelFixture& f) {
            f.start();
            f.platform.answerNext(MessageAnswer::Ok);
            QCOMPARE(
                f.model.acceptSettings(alarmAt(day, QStringLiteral("8"), QStringLiteral("59"), QStringLiteral("59"))),
                AcceptOutcome::Refused);
        }) << AlarmState::None << Face::Alarm << noAlarmText << QString()
                                                                     << refused << 0;
        // Accepted although its date is three days back, because clock mode needs no future
        // moment. Ticking through 9:30:00 afterwards rings nothing, since the earlier countdown
        // ended.
        QTest::newRow("clock-mode OK with a past date ends a running countdown") << Step([](ModelFixture& f) {
            f.start();
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("30"), QStringLiteral("00")));
            AlarmChoice choice = clockModeChoice();
            choice.date = day.addDays(-3);
            QCOMPARE(f.model.acceptSettings(choice), AcceptOutcome::Accepted);
            f.tickAt(at(9, 30, 0));
            f.advance(1);
        }) << AlarmState::None << Face::Clock << noAlarmText << QString() << QString()
                                                                                 << 0;
        // In the tray at 9:00:01 the 9:00:10 alarm is nine seconds away, and the tip wraps that
        // countdown text.
        QTest::newRow("in the tray the tip follows the time left") << Step([](ModelFixture& f) {
            f.start();
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("10")));
            f.model.enterTray();
            f.advance(1);
        }) << AlarmState::CountingDown << Face::Alarm << QStringLiteral("0d 0h 0m 9s")
                                                                   << QStringLiteral(
                                                                          "設定日時まで　あと 0d 0h 0m 9sです。")
                                                                   << QString() << 0;
        // Once it rings at 9:00:01 in the tray, the tip shows the date line instead of a time
        // left.
        QTest::newRow("ringing in the tray hands the tip to the date") << Step([](ModelFixture& f) {
            f.start();
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("01")));
            f.model.enterTray();
            f.advance(1);
        }) << AlarmState::Raised << Face::Alarm << alertText << QStringLiteral("2024/05/01 Wed")
                                                                       << QString() << 1;
        // Sixty seconds on, at 9:01:00, the 9:00:10 alarm is 50 seconds behind and missed. The tip
        // keeps its wording, with the passed text where the time left was.
        QTest::newRow("missed in the tray: the tip keeps the time left's place") << Step([](ModelFixture& f) {
            f.start();
            f.platform.answerNext(MessageAnswer::Ok);
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("10")));
            f.model.enterTray();
            f.advance(60);
        }) << AlarmState::Missed << Face::Alarm << passedText << QStringLiteral("設定日時まで　あと Passed...です。")
                                                                                 << missed << 0;
        // Alarm 1 rings at 9:00:01. A 9:30 alarm is set while its window is still open, and
        // acknowledging then ends alarm mode altogether, so the new countdown is gone too, with
        // only the first sound heard.
        QTest::newRow("closing the alarm window ends alarm mode, even a countdown set meanwhile")
            << Step([](ModelFixture& f) {
                   f.start();
                   f.model.acceptSettings(
                       alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("01")));
                   f.advance(1);
                   f.model.acceptSettings(
                       alarmAt(day, QStringLiteral("9"), QStringLiteral("30"), QStringLiteral("00")));
                   f.model.acknowledgeAlarm();
                   f.advance(1);
               })
            << AlarmState::None << Face::Clock << noAlarmText << QString() << QString() << 1;
        // Alarm 1 rings and its window stays open; alarm 2 is set and rings in the tray; alarm 3 is set from the
        // tray: the tip must follow alarm 3's countdown.
        QTest::newRow("a third alarm set from the tray after two rang") << Step([](ModelFixture& f) {
            f.start();
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("01")));
            f.advance(1);
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("03")));
            f.model.enterTray();
            f.advance(1);
            f.advance(1);
            QCOMPARE(f.model.trayTipText(), alarmPassedTip);
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("30"), QStringLiteral("03")));
        }) << AlarmState::CountingDown << Face::Alarm << QStringLiteral("0d 0h 30m 0s")
                                                                        << QStringLiteral(
                                                                               "設定日時まで　あと 0d 0h 30m 0sです。")
                                                                        << QString() << 2;
        // After a tick to 9:00:01 on the clock face, switching back shows "0d 0h 29m 59s" at once,
        // without waiting for the next tick.
        QTest::newRow("showing the alarm face while counting shows the time left at once") << Step([](ModelFixture& f) {
            f.start();
            f.model.acceptSettings(alarmAt(day, QStringLiteral("9"), QStringLiteral("30"), QStringLiteral("00")));
            f.model.showClockFace();
            f.advance(1);
            f.model.showAlarmFace();
        }) << AlarmState::CountingDown << Face::Alarm << QStringLiteral("0d 0h 29m 59s") << QString()
                                                                                           << QString() << 0;
        QTest::newRow("back from the tray the tip is gone") << Step([](ModelFixture& f) {
            f.start();
            f.model.enterTray();
            f.model.leaveTray();
        }) << AlarmState::None << Face::Clock << noAlarmText << QString()
                                                            << QString() << 0;
        QTest::newRow("in the tray in clock mode the tip is the date") << Step([](ModelFixture& f) {
            f.start();
            f.model.enterTray();
        }) << AlarmState::None << Face::Clock << noAlarmText << QStringLiteral("2024/05/01 Wed")
                                                                       << QString() << 0;
    }
    // Starts the fake clock at 9:00:00 before the story, which then starts the model itself and
    // acts on it. Every column is compared afterwards, boxes and sounds included.
    void stories()
    {
        QFETCH(Step, story);
        ModelFixture f;
        f.platform.setNow(at(9, 0, 0));
        story(f);
        QFETCH(AlarmState, state);
        QCOMPARE(f.model.alarmState(), state);
        QFETCH(Face, face);
        QCOMPARE(f.model.face(), face);
        QFETCH(QString, countdown);
        QCOMPARE(f.model.countdownText(), countdown);
        QFETCH(QString, tip);
        QCOMPARE(f.model.trayTipText(), tip);
        QFETCH(QString, boxes);
        QCOMPARE(boxTexts(f.platform), boxes);
        int heard = 0;
        // Each recorded sound is a pair of path and role, and only the second half is looked at
        // here.
        for (const auto& sound : f.sounds)
            heard += sound.second == SoundRole::Alarm ? 1 : 0;
        QFETCH(int, expectedAlarmSounds);
        QCOMPARE(heard, expectedAlarmSounds);
    }

    // The start decides by whole seconds, with the running countdown's rule for a late pass.
    void modeAtStart_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QDateTime>("startAt");
        QTest::addColumn<AlarmState>("state");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("ticking");
        QTest::addColumn<int>("missedWindows");

        // Alarm mode for 10:00:00 on the shared day; rows vary only the start moment.
        const QStringList tenOClock =
            fileLines(QStringLiteral("unnormal"), QStringLiteral("10"), QStringLiteral("00"), QStringLiteral("00"));
        QTest::newRow("clock mode") << fileLines(QStringLiteral("normal"), QStringLiteral("10"), QStringLiteral("00"),
                                                 QStringLiteral("00"))
                                    << at(15, 0, 0) << AlarmState::None << QStringLiteral("15:00:00") << true << 0;
        QTest::newRow("alarm a minute ahead")
            << tenOClock << at(9, 59, 0) << AlarmState::CountingDown << QStringLiteral("9:59:00") << true << 0;
        // 10:00:00.500 is within the alarm second, and the start decides by whole seconds, so the
        // alarm rings at start.
        QTest::newRow("started half a second into the alarm second: it rings")
            << tenOClock << at(10, 0, 0, 500) << AlarmState::Raised << QStringLiteral("10:00:00") << true << 0;
        // A minute behind is too late to ring: the alarm is missed, the time shows the passed text
        // and the clock does not tick. One missed window and one box are raised.
        QTest::newRow("a minute behind: missed while away")
            << tenOClock << at(10, 1, 0) << AlarmState::Missed << passedText << false << 1;
        QTest::newRow("today at 9:00, started at 15:00: missed")
            << fileLines(QStringLiteral("unnormal"), QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("00"))
            << at(15, 0, 0) << AlarmState::Missed << passedText << false << 1;
        // "abnormal" is neither mode word, so the clock starts in clock mode and shows the time.
        QTest::newRow("a damaged mode word starts the clock")
            << fileLines(QStringLiteral("abnormal"), QStringLiteral("10"), QStringLiteral("00"), QStringLiteral("00"))
            << at(15, 0, 0) << AlarmState::None << QStringLiteral("15:00:00") << true << 0;
    }
    void modeAtStart()
    {
        QFETCH(QStringList, file);
        QFETCH(QDateTime, startAt);
        QFETCH(int, missedWindows);
        ModelFixture f;
        f.platform.setNow(startAt);
        // The missed box is raised during start, so it must be answered before start.
        if (missedWindows)
            f.platform.answerNext(MessageAnswer::Ok);
        f.start(file);
        QFETCH(AlarmState, state);
        QCOMPARE(f.model.alarmState(), state);
        QFETCH(QString, time);
        QCOMPARE(f.model.timeText(), time);
        QFETCH(bool, ticking);
        QCOMPARE(f.model.isClockTicking(), ticking);
        QCOMPARE(f.raisedMissedWhileAway, missedWindows);
        if (missedWindows) {
            QCOMPARE(f.platform.boxes.size(), 1);
            QCOMPARE(f.platform.boxes[0].text, QStringLiteral("設定時間が過ぎました。"));
            QCOMPARE(f.platform.boxes[0].caption, QStringLiteral("Tidewisp"));
            // Missed while away, the mode stays as saved until the user closes the alarm window.
            QCOMPARE(f.model.settings().clockMode, ClockMode::Alarm);
            // Acknowledging the missed alarm switches the saved mode to clock mode and starts the
            // ticking again.
            f.model.acknowledgeAlarm();
            QCOMPARE(f.model.settings().clockMode, ClockMode::Clock);
            QVERIFY(f.model.isClockTicking());
        }
    }

    void chimeOnFullAndHalfHoursOnly()
    {
        ModelFixture f;
        // Starts one second before 10:00 with the chime on and a file to play.
        f.platform.setNow(at(9, 59, 59));
        QStringList lines =
            fileLines(QStringLiteral("normal"), QStringLiteral("10"), QStringLiteral("00"), QStringLiteral("00"));
        lines[12] = QStringLiteral("yes");
        lines[13] = QStringLiteral("/sounds/chime.wav");
        f.start(lines);
        // 10:00:00 comes twice, and the repeat in the same second does not chime again. 10:15:00
        // is not a chime time, and 11:00:01 misses the hour by a second, so only 10:00:00 and
        // 10:30:00 chime: two sounds.
        for (const QDateTime& moment : {at(10, 0, 0), at(10, 0, 0), at(10, 15, 0), at(10, 30, 0), at(11, 0, 1)})
            f.tickAt(moment);
        QCOMPARE(f.sounds.size(), 2);
        // The first sound is the chime file with the Chime role.
        QCOMPARE(f.sounds[0], qMakePair(QStringLiteral("/sounds/chime.wav"), SoundRole::Chime));
    }

    // A view gathers a tick's changes and shows them when the tick says it is over. A box opened from a tick runs
    // an event loop in which the next second's tick comes and goes: the outer tick is still running after it.
    void aTickFinishesAfterItsChangesAndAfterTheTicksInsideIt()
    {
        ModelFixture f;
        f.platform.setNow(at(9, 0, 0));
        f.start();
        QStringList seen;
        // The first timeChanged starts a nested tick for 9:00:02, as a box's event loop would run
        // the next second inside a tick.
        QObject::connect(&f.model, &ClockModel::timeChanged, &f.model, [&] {
            seen << QStringLiteral("time %1 ticking %2").arg(f.model.timeText()).arg(f.model.isTicking());
            if (seen.size() == 1)
                f.model.tick(at(9, 0, 2));
        });
        QObject::connect(&f.model, &ClockModel::tickFinished, &f.model,
                         [&] { seen << QStringLiteral("finished ticking %1").arg(f.model.isTicking()); });
        f.model.tick(at(9, 0, 1));
        // Both time changes happen while ticking. The inner tick finishes while the outer one is
        // still running, so its finish reports ticking, and only the outer finish reports that
        // ticking is over.
        QCOMPARE(seen, QStringList({QStringLiteral("time 9:00:01 ticking 1"), QStringLiteral("time 9:00:02 ticking 1"),
                                    QStringLiteral("finished ticking 1"), QStringLiteral("finished ticking 0")}));
        // A tick that changes nothing still finishes.
        seen.clear();
        // 9:00:02 is already shown, so no time change is signalled, but tickFinished still comes.
        f.model.tick(at(9, 0, 2));
        QCOMPARE(seen, QStringList({QStringLiteral("finished ticking 0")}));
    }

    void okCopiesTheChoiceAndSavesIt()
    {
        ModelFixture f;
        f.platform.setNow(at(9, 0, 0));
        f.start();
        // Tomorrow at 7:05:00 from today at 9:00:00 is 22 hours 5 minutes ahead, the countdown
        // checked below.
        AlarmChoice choice = alarmAt(day.addDays(1), QStringLiteral("7"), QStringLiteral("05"), QStringLiteral("00"));
        choice.alarmSound = QStringLiteral("/a.wav");
        choice.chimeEnabled = true;
        choice.chimeSound = QStringLiteral("/c.wav");
        QCOMPARE(f.model.acceptSettings(choice), AcceptOutcome::Accepted);
        const QStringList saved = QString::fromUtf8(f.platform.readSettings()).split(QStringLiteral("\r\n"));
        QCOMPARE(
            saved.mid(3, 11),
            (QStringList{QStringLiteral("unnormal"), QStringLiteral("2024"), QStringLiteral("05"), QStringLiteral("02"),
                         QStringLiteral("7"), QStringLiteral("05"), QStringLiteral("00"), QStringLiteral("wake up"),
                         QStringLiteral("/a.wav"), QStringLiteral("yes"), QStringLiteral("/c.wav")}));
        QCOMPARE(f.model.countdownText(), QStringLiteral("0d 22h 5m 0s"));
    }

    void anEmptyTimePartChangesNothing()
    {
        ModelFixture f;
        f.platform.setNow(at(9, 0, 0));
        f.start();
        f.platform.answerNext(MessageAnswer::Ok);
        // A missing minute is refused with a box. Nothing switches: the face and the mode stay on
        // the clock, and the empty file shows nothing was saved.
        QCOMPARE(f.model.acceptSettings(alarmAt(day, QStringLiteral("10"), QString(), QStringLiteral("00"))),
                 AcceptOutcome::Refused);
        QCOMPARE(f.platform.boxes.value(0).text, QStringLiteral("時刻を選択してください。"));
        QCOMPARE(f.model.face(), Face::Clock);
        QCOMPARE(f.model.settings().clockMode, ClockMode::Clock);
        QVERIFY(f.platform.readSettings().isEmpty());
    }

    void theColourCycleRestoresAndAdvances()
    {
        ModelFixture f;
        QStringList lines =
            fileLines(QStringLiteral("normal"), QStringLiteral("10"), QStringLiteral("00"), QStringLiteral("00"));
        lines[2] = QStringLiteral("3"); // saved while white was shown: the next step is blue
        f.start(lines);
        // Restoring "3" paints white. One step then paints blue and moves the index to "4".
        QCOMPARE(f.model.textColour(), (Rgb{255, 255, 255}));
        QSignalSpy changed(&f.model, &ClockModel::colourChanged);
        f.model.nextColour();
        QCOMPARE(f.model.textColour(), (Rgb{0, 0, 255}));
        // One step signals the colour change exactly once.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.model.settings().colourIndex, QStringLiteral("4"));
    }

    void aFailedSaveSaysWhereAndWhetherTheOldFileIsThere()
    {
        ModelFixture f;
        f.start();
        // A folder where the file should be: nothing can be written there.
        QDir().mkpath(f.platform.settingsPath());
        f.platform.answerNext(MessageAnswer::Ok);
        // The failed save's box names the failure and the place it tried, with the exclamation
        // icon.
        QVERIFY(!f.model.save());
        QCOMPARE(f.platform.boxes.size(), 1);
        QVERIFY(f.platform.boxes[0].text.startsWith(QStringLiteral("設定を保存できませんでした。\r保存先: ")));
        QCOMPARE(f.platform.boxes[0].icon, MessageIcon::Exclamation);
        // A save passed true that fails raises no further box: the count stays at one.
        QVERIFY(!f.model.save(true));
        QCOMPARE(f.platform.boxes.size(), 1);
    }

    // With nothing saved before, the box must not promise that earlier settings are still there.
    void aFailedSaveWithoutAnEarlierFilePromisesNone_data()
    {
        QTest::addColumn<QString>("inTheWay");
        QTest::newRow("a folder in the file's place") << QStringLiteral("folder");
        QTest::newRow("a file in the folder's place") << QStringLiteral("file");
    }
    void aFailedSaveWithoutAnEarlierFilePromisesNone()
    {
        QFETCH(QString, inTheWay);
        // A model of its own rather than the fixture, with a store at a path where no file was
        // ever written, so no earlier settings exist.
        FakePlatform platform;
        QString path = platform.folder.filePath(QStringLiteral("position.www"));
        if (inTheWay == QStringLiteral("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            // A plain file sits where the folder should be, so the settings path runs through a
            // file and cannot be created.
            QFile blocker(platform.folder.filePath(QStringLiteral("config")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            path = blocker.fileName() + QStringLiteral("/position.www");
        }
        const SettingsStore store(path);
        ClockModel model(platform, store);
        // Messages go to the fake platform, which records them as boxes.
        connect(&model, &ClockModel::messageRequested, &model,
                [&platform](const UserMessage& message) { platform.show(message); });
        // Load before start, in the same order the fixture uses.
        model.load();
        model.start();
        platform.answerNext(MessageAnswer::Ok);
        QVERIFY(!model.save());
        QCOMPARE(platform.boxes.size(), 1);
        // The whole text is compared: the failure line and the native path, with nothing about
        // earlier settings being kept.
        QCOMPARE(platform.boxes[0].text,
                 QStringLiteral("設定を保存できませんでした。\r保存先: ") + QDir::toNativeSeparators(path));
    }
};

// Runs without a GUI application: the model needs no widgets.
QTEST_GUILESS_MAIN(ClockModelTest)
#include "clock_model_test.moc"
