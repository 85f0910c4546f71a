/*
 * Tests the clock's start, its windows and its exit through ClockFixture. The fixture's fake
 * supplies the current time, records message boxes and their queued answers, beeps, memory
 * releases and exit codes, and holds the settings file. Each test starts the app from settings
 * lines, then checks widgets found by object name, the model's state and the fake's records. Time
 * moves only when clock.advance is called, so the effects of each tick can be checked one second
 * at a time. Answers for message boxes are queued with answerNext before the action that opens the
 * box.
 */
#include "alarm/alarm_window.h"
#include "clock/clock_text.h"
#include "clock/startup_window.h"
#include "clock_fixture.h"
#include "support/visible_texts.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
// Collects the open top-level windows of type W, so a test can show that no such window exists.
template <class W> QList<W*> openWindowsOf()
{
    QList<W*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget))
            found << window;
    }
    return found;
}

QString textOf(ClockFixture& clock, const char* name)
{
    // Returns a marker text naming a missing label, so the comparison fails with a readable
    // message instead of dereferencing null.
    const auto* label = clock.child<QLabel>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

int faceLeft(ClockFixture& clock)
{
    // The tests tell the faces apart by the panel's x offset: px(-60) for the clock face and
    // px(-2895) for the alarm face.
    return clock.child<QWidget>(QStringLiteral("facePanel_"))->x();
}
} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void clockModeStartsTheTickOnTheStandardFace()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(15, 4, 5)));
        QVERIFY(clock.startWith(typicalSettingsLines()));
        QVERIFY(clock.app->isStarted());
        QVERIFY(clock.model().isClockTicking());
        QCOMPARE(clock.model().alarmState(), AlarmState::None);
        ClockWindow& window = clock.window();
        QVERIFY(window.isVisible());
        QCOMPARE(faceLeft(clock), px(-60));
        QCOMPARE(textOf(clock, "timeLabel_"), QStringLiteral("15:04:05"));
        // The point is (left, top): the typical settings put the window at left 3000 and top 1530
        // in twips.
        QCOMPARE(window.pos(), QPoint(px(3000), px(1530)));
        // The progress window belongs to the move into the tray, not to the start.
        QVERIFY(openWindowsOf<StartupWindow>().isEmpty());
        QVERIFY(!clock.app->alarmWindow().isOpen());
        // Nothing asked the user anything during the start.
        QVERIFY(clock.fake.boxes.isEmpty());
    }

    void alarmModeStartsByWhetherTheMomentPassed_data()
    {
        // Every row sets an alarm at hour:00:00 on 1 May 2024 and starts the clock before, at or
        // after that moment.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("alarmTitle"); // empty: no alarm window
        QTest::addColumn<int>("beeps");
        const QDate day(2024, 5, 1);
        const QString ringing = QStringLiteral("\u3000設定日時になりました。");
        const QString missed = QStringLiteral(" 設定した日時が過ぎました...");
        QTest::newRow("one minute ahead") << QDateTime(day, QTime(9, 59, 0)) << "10"
                                          << "0d 0h 1m 0s" << QString() << 0;
        QTest::newRow("15:00 with 16:00:00") << QDateTime(day, QTime(15, 0, 0)) << "16"
                                             << "0d 1h 0m 0s" << QString() << 0;
        // The exact second counts as ringing, not as passed.
        QTest::newRow("the very second rings") << QDateTime(day, QTime(10, 0, 0)) << "10"
                                               << "Alert!!" << ringing << 1;
        QTest::newRow("one minute behind") << QDateTime(day, QTime(10, 1, 0)) << "10"
                                           << "Passed..." << missed << 0;
        // Nine o'clock is six hours behind fifteen o'clock on the same day, so the alarm has
        // passed.
        QTest::newRow("15:00 with 9:00:00") << QDateTime(day, QTime(15, 0, 0)) << "9"
                                            << "Passed..." << missed << 0;
    }
    void alarmModeStartsByWhetherTheMomentPassed()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, hour);
        QFETCH(QString, countdown);
        QFETCH(QString, alarmTitle);
        const bool passed = countdown == QStringLiteral("Passed...");
        ClockFixture clock;
        clock.fake.setNow(now);
        // A passed alarm opens an OK box during the start, so its answer is queued before
        // starting.
        if (passed)
            clock.fake.answerNext(MessageAnswer::Ok);
        QVERIFY(clock.startWith(
            alarmSettingsLines(QStringLiteral("2024/05/01"), hour, QStringLiteral("00"), QStringLiteral("00"))));
        QCOMPARE(faceLeft(clock), px(-2895));
        // The face shows the count from the start, never "non alarm" for the first second.
        QCOMPARE(textOf(clock, "countdownLabel_"), countdown);
        // The target line is written by a pass that counts; an alarm over at the start leaves the maker's name.
        QCOMPARE(textOf(clock, "alarmTargetLabel_"),
                 alarmTitle.isEmpty() ? QStringLiteral("～2024/05/01 %1:00:00 ").arg(hour) : makerName);

        // Only an alarm that rings is heard; one missed while the clock was not running is only reported.
        QTEST(clock.fake.beeps, "beeps");
        // alarmWindow().get() is null when no alarm window was made.
        AlarmWindow* alarm = clock.app->alarmWindow().get();
        QCOMPARE(alarm != nullptr, !alarmTitle.isEmpty());
        if (alarm) {
            QVERIFY(alarm->isVisible());
            QCOMPARE(alarm->windowTitle(), alarmTitle);
            QCOMPARE(alarm->findChild<QPlainTextEdit*>(QStringLiteral("messageView_"))->toPlainText(),
                     QStringLiteral("wake up"));
        }
        if (!passed) {
            QVERIFY(clock.fake.boxes.isEmpty());
            // The time label shows the current time as H:mm:ss, with the hour unpadded.
            QCOMPARE(textOf(clock, "timeLabel_"), now.time().toString(QStringLiteral("H:mm:ss")));
            return;
        }
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("設定時間が過ぎました。"));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("Tidewisp"));
        QCOMPARE(clock.fake.boxes[0].buttons, MessageButtons::Ok);
        QCOMPARE(clock.fake.boxes[0].icon, MessageIcon::None);
        // The clock stands still on "Passed..." until the alarm window is closed.
        QCOMPARE(textOf(clock, "timeLabel_"), QStringLiteral("Passed..."));
        // A further second still leaves the clock on "Passed...".
        clock.advance(1);
        QCOMPARE(textOf(clock, "timeLabel_"), QStringLiteral("Passed..."));
    }

    // The alarm window comes up in the middle of the screen the clock is on, not wherever the desktop puts it.
    void theAlarmWindowOpensCentredOnTheClocksScreen()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 59, 59)));
        QVERIFY(clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"),
                                                   QStringLiteral("00"), QStringLiteral("00"))));
        clock.advance(1);
        AlarmWindow* alarm = clock.app->alarmWindow().get();
        QVERIFY(alarm && alarm->isVisible());
        // Takes the screen under the clock window's centre. Its available geometry leaves out the
        // desktop's panels.
        const QScreen* screen = QGuiApplication::screenAt(clock.window().geometry().center());
        QVERIFY(screen);
        const QPoint centre = screen->availableGeometry().center();
        // To within the window frame, which the window manager adds around the window it was given.
        const QPoint at = alarm->geometry().center();
        // Allows 4 pixels on each axis for the frame.
        QVERIFY2(
            qAbs(at.x() - centre.x()) <= 4 && qAbs(at.y() - centre.y()) <= 4,
            qPrintable(
                QStringLiteral("centred at %1,%2, not %3,%4").arg(at.x()).arg(at.y()).arg(centre.x()).arg(centre.y())));
    }

    void theProgressWindowSaysWhatItDoes()
    {
        StartupWindow window;
        // unlikeDesign returns an empty text when the window shows the listed texts.
        QCOMPARE(
            unlikeDesign(window, {QStringLiteral("caption: バックグラウンド化処理中...　しばらくお待ちください。")}),
            QString());
        QCOMPARE(window.size(), QSize(px(4905), px(315)));
        // Its bar is built when it shows, with the progress set before, and fills the window.
        window.setProgress(35);
        QVERIFY(!window.findChild<QProgressBar*>());
        window.show();
        const auto* bar = window.findChild<QProgressBar*>(QStringLiteral("progressBar_"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->value(), 35);
        // The bar covers the window's whole client area.
        QCOMPARE(bar->geometry(), window.rect());
        window.setProgress(100);
        QCOMPARE(bar->value(), 100);
    }

    // What starting, and later the move into the tray, left behind is handed back once, when the face has been
    // drawn: not while it is still being set up, and not every second.
    void memoryLeftBehindIsHandedBackOnce()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        QCOMPARE(clock.fake.memoryReleases, 0);
        clock.advance(1);
        // The first tick still does not release memory; the second does.
        QCOMPARE(clock.fake.memoryReleases, 0);
        clock.advance(1);
        QCOMPARE(clock.fake.memoryReleases, 1);
        for (int second = 0; second < 5; ++second)
            clock.advance(1);
        // Later ticks do not release again.
        QCOMPARE(clock.fake.memoryReleases, 1);

        // The move into the tray releases once more on the tick after it, and then no more.
        emit clock.window().trayRequested();
        QVERIFY(clock.model().inTray());
        QCOMPARE(clock.fake.memoryReleases, 1);
        clock.advance(1);
        QCOMPARE(clock.fake.memoryReleases, 2);
        clock.advance(1);
        QCOMPARE(clock.fake.memoryReleases, 2);
    }

    void aSecondInstanceSaysSoAndEndsWithoutTouchingTheFile()
    {
        ClockFixture clock;
        const QByteArray file = settingsFileBytes(typicalSettingsLines());
        clock.fake.writeSettings(file);
        // The fake reports that another instance is running.
        clock.fake.otherInstanceRunning = true;
        clock.fake.answerNext(MessageAnswer::Ok);
        QVERIFY(!clock.start());
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("すでに起動しています。\r重複起動はできません。"));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("重複起動防止シークエンス"));
        QCOMPARE(clock.fake.boxes[0].buttons, MessageButtons::Ok);
        QCOMPARE(clock.fake.boxes[0].icon, MessageIcon::Exclamation);
        // The fake records one end of the program, with code 1.
        QCOMPARE(clock.fake.endedWith, QList<int>{1});
        QVERIFY(!clock.app->isStarted());
        QVERIFY(openWindowsOf<ClockWindow>().isEmpty());
        // The session ending now must not save the settings of a clock that never ran.
        clock.app->quit();
        QCOMPARE(clock.fake.readSettings(), file);
        QCOMPARE(clock.fake.endedWith, QList<int>{1});
    }

    void exitAnsweredNoLeavesTheFileAndYesSavesOnce()
    {
        ClockFixture clock;
        const QByteArray file = settingsFileBytes(typicalSettingsLines());
        QVERIFY(clock.startWith(typicalSettingsLines()));
        ClockWindow& window = clock.window();
        window.move(px(4500), px(600));

        clock.fake.answerNext(MessageAnswer::No);
        // Answered No: the box is shown, but the file is unchanged, the program does not end and
        // the window stays.
        QTest::mouseClick(clock.child<QWidget>(QStringLiteral("exitButton_")), Qt::LeftButton);
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes.last().text, QStringLiteral("終了してもよろしいですか？"));
        QCOMPARE(clock.fake.boxes.last().caption, QStringLiteral("終了確認"));
        QCOMPARE(clock.fake.boxes.last().buttons, MessageButtons::YesNo);
        QCOMPARE(clock.fake.readSettings(), file);
        QVERIFY(clock.fake.endedWith.isEmpty());
        QVERIFY(window.isVisible());

        // The exit button on the alarm face asks the same question, and Yes saves and ends with
        // code 0.
        clock.model().showAlarmFace();
        clock.fake.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(clock.child<QWidget>(QStringLiteral("alarmFaceExitButton_")), Qt::LeftButton);
        QCOMPARE(clock.fake.boxes.size(), 2);
        // The moved window is saved top first: 600, then 4500.
        QVERIFY(clock.fake.readSettings().startsWith(" 600 \r\n 4500 \r\n"));
        QCOMPARE(clock.fake.endedWith, QList<int>{0});

        // The program is ending: a close arriving now must not save a second time.
        clock.fake.writeSettings("sentinel");
        // The file was replaced by a marker, so an unchanged marker proves this close saved
        // nothing.
        window.close();
        QCOMPARE(clock.fake.readSettings(), QByteArray("sentinel"));
        QCOMPARE(clock.fake.endedWith, QList<int>{0});
    }

    void closingTheWindowSavesAndEnds()
    {
        ClockFixture clock;
        QVERIFY(clock.start());
        // Without a settings file nothing is written during the start, and the first close writes
        // all twenty lines.
        QVERIFY(clock.fake.readSettings().isEmpty());
        clock.window().close();
        QCOMPARE(clock.fake.readSettings().count("\r\n"), 20);
        QCOMPARE(clock.fake.endedWith, QList<int>{0});
    }

    void aMissingFileStartsWithDefaultsAndIsWrittenAtTheNextSave()
    {
        ClockFixture clock;
        QVERIFY(clock.start());
        QVERIFY(clock.model().isClockTicking());
        QCOMPARE(clock.model().settings().clockFont.family, QStringLiteral("ＭＳ Ｐゴシック"));
        QVERIFY(clock.child<QLabel>(QStringLiteral("timeLabel_"))->font().bold());
        QCOMPARE(clock.child<QLabel>(QStringLiteral("timeLabel_"))->font().pointSizeF(), 18.0);
        // With no saved position, the window is placed where the fake screen shows it.
        QVERIFY(clock.window().geometry().intersects(clock.fake.screen));
        QVERIFY(clock.model().save());
        const QList<QByteArray> lines = clock.fake.readSettings().split('\n');
        QCOMPARE(lines.value(2), QByteArray("0\r"));
        QCOMPARE(lines.value(18), QByteArray("太字\r"));
    }

    void aWindowSavedOffEveryScreenComesBackOnThePrimaryOne()
    {
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        // Both positions lie far off the fake screen, and the window must still come up on it.
        lines[0] = QStringLiteral(" 900000 ");
        lines[1] = QStringLiteral("-900000 ");
        QVERIFY(clock.startWith(lines));
        QVERIFY(clock.window().geometry().intersects(clock.fake.screen));
    }

    void aSaveThatCannotBeWrittenKeepsTheOldFileAndSaysWhere()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        // A folder where the file should be: nothing can replace it.
        QFile::remove(clock.fake.settingsPath());
        QVERIFY(QDir().mkpath(clock.fake.settingsPath() + QStringLiteral("/keep")));
        clock.fake.answerNext(MessageAnswer::Ok);
        QVERIFY(!clock.model().save());
        QCOMPARE(clock.fake.boxes.size(), 1);
        QVERIFY(clock.fake.boxes[0].text.startsWith(QStringLiteral("設定を保存できませんでした。")));
        // The message names the settings path with the platform's separators.
        QVERIFY(clock.fake.boxes[0].text.contains(QDir::toNativeSeparators(clock.fake.settingsPath())));
        QCOMPARE(clock.fake.boxes[0].icon, MessageIcon::Exclamation);
        QVERIFY(QFileInfo(clock.fake.settingsPath() + QStringLiteral("/keep")).isDir());
    }
};

// Runs the tests under a QApplication, since they open widgets.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
