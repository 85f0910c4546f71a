/*
 * Tests how Form1 starts, saves and ends, using the ClockFixture's fake platform. The fake sets
 * the present and holds the settings file's bytes. It also records each message box's text,
 * caption and style, holds a queued answer for the next box, and records end codes. Tests start
 * with chosen settings lines, then check the timers, the face position, which forms are open and
 * what the file holds afterwards.
 */
#include "alarm/form3.h"
#include "clock/twips.h"
#include "clock_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

class Form1StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void clockModeStartsTheTickOnTheStandardFace()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form1& form1 = clock.form1();
        // In clock mode Timer1 ticks every 100 ms and Timer2 stays stopped (interval 0).
        QCOMPARE(form1.Timer1.interval(), 100);
        QCOMPARE(form1.Timer2.interval(), 0);
        QCOMPARE(form1.Picture1->x(), px(-60));
        QVERIFY(form1.isVisible());
        QCOMPARE(form1.record.startupDone, QStringLiteral("yes"));
        QVERIFY(!clock.forms->dialog1.isLoaded());
        // The window is placed from the first two settings lines; the file stores top before left,
        // as the saved " 600 " then " 4500 " shows below.
        QCOMPARE(form1.pos(), QPoint(px(3000), px(1530)));
        QVERIFY(clock.fake.boxes.isEmpty());
    }

    // The alarm is set for 2024/05/01 at the row's hour, 00:00. "passed" holds only when now is
    // after it, so the very second itself still counts as ahead.
    void alarmModeStartsByWhetherTheMomentPassed_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<bool>("passed");
        const QDate day(2024, 5, 1);
        QTest::newRow("one minute ahead") << QDateTime(day, QTime(9, 59, 0)) << "10" << false;
        QTest::newRow("one minute behind") << QDateTime(day, QTime(10, 1, 0)) << "10" << true;
        QTest::newRow("15:00 with 9:00:00") << QDateTime(day, QTime(15, 0, 0)) << "9" << true;
        QTest::newRow("15:00 with 16:00:00") << QDateTime(day, QTime(15, 0, 0)) << "16" << false;
        QTest::newRow("the very second") << QDateTime(day, QTime(10, 0, 0)) << "10" << false;
    }
    void alarmModeStartsByWhetherTheMomentPassed()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, hour);
        QFETCH(bool, passed);
        ClockFixture clock;
        clock.fake.setNow(now);
        // Only the passed case shows a box at start, so an OK answer is queued for it beforehand.
        if (passed)
            clock.fake.answerNext(AnswerOk);
        clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), hour, QStringLiteral("00"),
                                           QStringLiteral("00")));
        Form1& form1 = clock.form1();
        QCOMPARE(form1.Picture1->x(), px(-2895));
        if (!passed) {
            QVERIFY(clock.fake.boxes.isEmpty());
            QCOMPARE(form1.Timer1.interval(), 100);
            QCOMPARE(form1.Timer2.interval(), 50);
            QCOMPARE(form1.Label8->text(), QStringLiteral("non alarm"));
            QVERIFY(!clock.forms->form3.isLoaded());
            return;
        }
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("設定時間が過ぎました。"));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("Tidewisp"));
        QCOMPARE(clock.fake.boxes[0].style, 0);
        // Once the alarm has passed, both timers stop, Label1 shows "Passed..." and Form3 opens
        // with the saved message.
        QCOMPARE(form1.Timer1.interval(), 0);
        QCOMPARE(form1.Timer2.interval(), 0);
        QCOMPARE(form1.Label1->text(), QStringLiteral("Passed..."));
        Form3* form3 = clock.forms->form3.get();
        QVERIFY(form3 && form3->isVisible());
        QCOMPARE(form3->windowTitle(), QStringLiteral(" 設定した日時が過ぎました..."));
        QCOMPARE(form3->Text1->toPlainText(), QStringLiteral("wake up"));
    }

    void aSecondInstanceSaysSoAndEndsWithoutTouchingTheFile()
    {
        ClockFixture clock;
        const QByteArray file = settingsFileBytes(typicalSettingsLines());
        clock.fake.writeSettings(file);
        clock.fake.otherInstanceRunning = true;
        clock.fake.answerNext(AnswerOk);
        // The second instance shows one box, ends with code 1 and never loads Form1.
        clock.start();
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("すでに起動しています。\r重複起動はできません。"));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("重複起動防止シークエンス"));
        QCOMPARE(clock.fake.boxes[0].style, 48);
        QCOMPARE(clock.fake.endedWith, QList<int>{1});
        QVERIFY(!clock.forms->isForm1Loaded());
        QVERIFY(!clock.form1().isVisible());
        clock.form1().close();
        // Closing afterwards must not save, so the file keeps the bytes written before start.
        QCOMPARE(clock.fake.readSettings(), file);
    }

    void exitAnsweredNoLeavesTheFileAndYesSavesOnce()
    {
        ClockFixture clock;
        const QByteArray file = settingsFileBytes(typicalSettingsLines());
        clock.startWith(typicalSettingsLines());
        Form1& form1 = clock.form1();
        // Moving the window makes the later save recognisable by its first two lines.
        form1.move(px(4500), px(600));

        clock.fake.answerNext(AnswerNo);
        form1.Label6_Click();
        QCOMPARE(clock.fake.boxes.last().text, QStringLiteral("終了してもよろしいですか？"));
        QCOMPARE(clock.fake.boxes.last().caption, QStringLiteral("終了確認"));
        QCOMPARE(clock.fake.boxes.last().style, 4);
        // Answering No leaves the file byte for byte and ends nothing.
        QCOMPARE(clock.fake.readSettings(), file);
        QVERIFY(clock.fake.endedWith.isEmpty());

        clock.fake.answerNext(AnswerYes);
        form1.Label11_Click();
        const QByteArray saved = clock.fake.readSettings();
        // Yes saves top 600 and left 4500, each padded with spaces and ending in CRLF, then ends
        // with code 0.
        QVERIFY(saved.startsWith(" 600 \r\n 4500 \r\n"));
        QCOMPARE(clock.fake.endedWith, QList<int>{0});

        // The program is ending: a close arriving now must not save a second time.
        clock.fake.writeSettings("sentinel");
        form1.close();
        QCOMPARE(clock.fake.readSettings(), QByteArray("sentinel"));
        QCOMPARE(clock.fake.endedWith, QList<int>{0});
    }

    void closingTheWindowSavesAndEnds()
    {
        ClockFixture clock;
        clock.start();
        // No file exists before this; closing writes one with 20 CRLF line ends and ends with code
        // 0.
        QVERIFY(clock.fake.readSettings().isEmpty());
        clock.form1().close();
        QCOMPARE(clock.fake.readSettings().count("\r\n"), 20);
        QCOMPARE(clock.fake.endedWith, QList<int>{0});
    }

    void aMissingFileStartsWithDefaultsAndIsWrittenAtTheNextSave()
    {
        ClockFixture clock;
        clock.start();
        Form1& form1 = clock.form1();
        QCOMPARE(form1.Timer1.interval(), 100);
        QCOMPARE(form1.record.clockFontName, QStringLiteral("ＭＳ Ｐゴシック"));
        QVERIFY(form1.Label1->font().bold());
        QCOMPARE(form1.record.colorIndex, QStringLiteral("0"));
        QVERIFY(form1.geometry().intersects(clock.fake.screen));
        form1.savepro();
        const QList<QByteArray> lines = clock.fake.readSettings().split('\n');
        QCOMPARE(lines.value(2), QByteArray("0\r"));
        QCOMPARE(lines.value(18), QByteArray("太字\r"));
    }

    void aWindowSavedOffEveryScreenComesBackOnThePrimaryOne()
    {
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        // Both coordinates lie far off screen, so start must bring the window back onto the fake
        // screen.
        lines[0] = QStringLiteral(" 900000 ");
        lines[1] = QStringLiteral("-900000 ");
        clock.startWith(lines);
        QVERIFY(clock.form1().geometry().intersects(clock.fake.screen));
    }

    void aSaveThatCannotBeWrittenKeepsTheOldFileAndSaysWhere()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        // A folder where the file should be: nothing can replace it.
        QFile::remove(clock.fake.settingsPath());
        // The child folder makes the settings path a non-empty directory that a save cannot
        // replace.
        QVERIFY(QDir().mkpath(clock.fake.settingsPath() + QStringLiteral("/keep")));
        clock.fake.answerNext(AnswerOk);
        // The failed save shows one box that starts with the failure text and names the path, and
        // it leaves the folder in place.
        clock.form1().savepro();
        QCOMPARE(clock.fake.boxes.size(), 1);
        QVERIFY(clock.fake.boxes[0].text.startsWith(QStringLiteral("設定を保存できませんでした。")));
        QVERIFY(clock.fake.boxes[0].text.contains(clock.fake.settingsPath()));
        QVERIFY(QFileInfo(clock.fake.settingsPath() + QStringLiteral("/keep")).isDir());
    }

    void theProgressCounterStopsAtAHundred()
    {
        ClockFixture clock;
        clock.start();
        Dialog1* progress = clock.forms->dialog1.show();
        QVERIFY(progress);
        QVERIFY(clock.form1().isVisible());
        // From 99 one tick reaches 100. The next tick stops Timer1 by setting its interval to 0,
        // and the bar stays at 100.
        progress->Text1->setText(QStringLiteral("99"));
        progress->Timer1.setInterval(100);
        progress->Timer1_Timer();
        QCOMPARE(progress->Text1->text(), QStringLiteral("100"));
        QCOMPARE(progress->ProgressBar1->value(), 100);
        progress->Timer1_Timer();
        QCOMPARE(progress->Timer1.interval(), 0);
        QCOMPARE(progress->ProgressBar1->value(), 100);
    }
};

QTEST_MAIN(Form1StartupTest)
#include "form1_startup_test.moc"
