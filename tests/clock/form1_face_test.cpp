/*
 * Tests Form1's clock face through a ClockFixture whose fake clock the test sets before each tick.
 * Each test sets the present, starts the fixture, then calls Form1's timer and mouse handlers
 * directly or clicks its check boxes. It checks label texts, chimes, colours, the face panel's
 * position and the window mask. Calling Timer1_Timer by hand makes every tick happen at exactly
 * the time the test last set.
 */
#include "clock/see_through.h"
#include "clock/twips.h"
#include "clock_fixture.h"

#include <QCheckBox>
#include <QTest>
#include <QWindow>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
// Tests see the colour applied to a label through the palette's window-text colour.
QColor textColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}
} // namespace

class Form1FaceTest : public QObject
{
    Q_OBJECT
private slots:
    void theTickWritesTimeDateAndMakerOncePerSecond()
    {
        ClockFixture clock;
        // The expected hour has no leading zero ("9:05:07"), while the minutes and seconds do.
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7, 100)));
        clock.start();
        Form1& form1 = clock.form1();
        form1.Timer1_Timer();
        QCOMPARE(form1.Label1->text(), QStringLiteral("9:05:07"));
        QCOMPARE(form1.Label4->text(), QStringLiteral("2024/05/01 Wed"));
        QCOMPARE(form1.Label2->text(), QStringLiteral("2024/05/01 Wed"));
        QCOMPARE(form1.Label5->text(), QStringLiteral("Quillora"));

        // Within the same second nothing is rewritten.
        form1.Label5->setText(QStringLiteral("x"));
        // This is still second 9:05:07, only later in it, so the tick leaves every label alone and
        // "x" survives.
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7, 900)));
        form1.Timer1_Timer();
        QCOMPARE(form1.Label5->text(), QStringLiteral("x"));
        // Moving on to 9:05:08 starts a new second, so the maker text is written again.
        clock.fake.advance(1);
        form1.Timer1_Timer();
        QCOMPARE(form1.Label5->text(), QStringLiteral("Quillora"));
    }

    void theDateLineTurnsAtMidnightAndPassedIsOverwritten()
    {
        ClockFixture clock;
        // One second before midnight: the advanced tick crosses to 0:00:00 and to the next day's
        // date.
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59)));
        clock.start();
        Form1& form1 = clock.form1();
        form1.Timer1_Timer();
        clock.fake.advance(1);
        form1.Timer1_Timer();
        QCOMPARE(form1.Label1->text(), QStringLiteral("0:00:00"));
        QCOMPARE(form1.Label4->text(), QStringLiteral("2024/05/02 Thu"));

        // A tick within the same second must still replace a "Passed..." caption with the time.
        form1.setCaption(form1.Label1, QStringLiteral("Passed..."));
        form1.Timer1_Timer();
        QCOMPARE(form1.Label1->text(), QStringLiteral("0:00:00"));
    }

    // Only the exact lowercase "yes" enables the chime. An empty sound gives one beep, and a sound
    // path is played instead of beeping.
    void theChimeSoundsAtFullAndHalfHoursOnly_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QStringList>("played");
        const QString wav = QStringLiteral("/sounds/chime.wav");
        QTest::newRow("10:00:00 beeps") << QTime(10, 0, 0) << "yes" << "" << 1 << QStringList();
        QTest::newRow("10:30:00 beeps") << QTime(10, 30, 0) << "yes" << "" << 1 << QStringList();
        QTest::newRow("10:15:00 is silent") << QTime(10, 15, 0) << "yes" << "" << 0 << QStringList();
        QTest::newRow("no chime") << QTime(10, 0, 0) << "no" << "" << 0 << QStringList();
        QTest::newRow("empty is no") << QTime(10, 0, 0) << "" << "" << 0 << QStringList();
        QTest::newRow("YES is no") << QTime(10, 0, 0) << "YES" << "" << 0 << QStringList();
        QTest::newRow("a file plays") << QTime(11, 30, 0) << "yes" << wav << 0 << QStringList{wav};
    }
    void theChimeSoundsAtFullAndHalfHoursOnly()
    {
        QFETCH(QTime, time);
        QFETCH(QString, enabled);
        QFETCH(QString, sound);
        QFETCH(int, beeps);
        QFETCH(QStringList, played);
        ClockFixture clock;
        // The test starts one second early so that advance(1) lands exactly on the row's time; for
        // example, 10:00:00 starts at 9:59:59.
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), time.addSecs(-1)));
        clock.start();
        Form1& form1 = clock.form1();
        // These are set after start, so they override whatever settings were loaded.
        form1.record.chimeEnabled = enabled;
        form1.record.chimeSound = sound;
        form1.Timer1_Timer();
        clock.fake.advance(1);
        form1.Timer1_Timer();
        form1.Timer1_Timer(); // a second tick in the same second does not chime again
        QCOMPARE(clock.fake.beeps, beeps);
        QCOMPARE(clock.fake.playedSounds, played);
    }

    void theCheckBoxesSwitchFacesOnlyAndStayPushButtons()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form1& form1 = clock.form1();
        // Check1 moves Picture1 to the alarm face but keeps clockMode "normal" and Timer2 stopped,
        // and the box does not stay checked.
        QTest::mouseClick(form1.Check1, Qt::LeftButton);
        QCOMPARE(form1.Picture1->x(), px(-2895));
        QCOMPARE(form1.Label8->text(), QStringLiteral("non alarm"));
        QVERIFY(!form1.Check1->isChecked());
        QCOMPARE(form1.record.clockMode, QStringLiteral("normal"));
        QCOMPARE(form1.Timer2.interval(), 0);

        QTest::mouseClick(form1.Check2, Qt::LeftButton);
        QCOMPARE(form1.Picture1->x(), px(-60));
        QVERIFY(form1.Check2->isChecked());
        // A second click must leave Check2 checked, unlike an ordinary toggle.
        QTest::mouseClick(form1.Check2, Qt::LeftButton);
        QVERIFY(form1.Check2->isChecked());
    }

    void theSavedColourIsRestoredOntoBothLabels()
    {
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        lines[2] = QStringLiteral("4");
        clock.startWith(lines);
        Form1& form1 = clock.form1();
        QCOMPARE(textColor(form1.Label1), QColor(0, 0, 255));
        QCOMPARE(textColor(form1.Label8), QColor(0, 0, 255));
        QCOMPARE(form1.record.colorIndex, QStringLiteral("4"));

        form1.Label3_MouseDown(ButtonLeft);
        QCOMPARE(textColor(form1.Label1), QColor(0, 255, 0));
        QCOMPARE(form1.record.colorIndex, QStringLiteral("5"));
    }

    void anIndexOutsideTheCycleLeavesTheLabelsAlone()
    {
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        // Clicks still change the stored index ("11" afterwards), but while it is outside the
        // cycle no colour is applied.
        lines[2] = QStringLiteral("12");
        clock.startWith(lines);
        Form1& form1 = clock.form1();
        const QColor before = textColor(form1.Label1);
        form1.Label3_MouseDown(ButtonLeft);
        form1.Label13_MouseDown(ButtonLeft);
        QCOMPARE(textColor(form1.Label1), before);
        QCOMPARE(form1.record.colorIndex, QStringLiteral("11"));
    }

    void theKeyColourIsCutOutAndTheTextsStay()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form1& form1 = clock.form1();
        form1.Timer1_Timer();
        form1.updateSeeThroughMask();
        const QImage rendered = renderPanel(*form1.Picture1, form1.size(), Form1::keyColor());
        const QRegion shape = form1.windowHandle()->mask();
        QVERIFY(!shape.isEmpty());
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QCOMPARE(rendered.pixelColor(0, 0), Form1::keyColor());

        QPoint glyph(-1, -1);
        // Label1's rectangle is moved into window coordinates and clipped to the window, because
        // Picture1 can sit at a negative x.
        const QRect timeArea = form1.Label1->geometry().translated(form1.Picture1->pos()) & form1.rect();
        // The scan finds the first pixel that is not the key colour; the glyph.x() < 0 checks end
        // both loops once one is found.
        for (int y = timeArea.top(); y <= timeArea.bottom() && glyph.x() < 0; ++y)
            for (int x = timeArea.left(); x <= timeArea.right() && glyph.x() < 0; ++x)
                if (rendered.pixelColor(x, y) != Form1::keyColor())
                    glyph = QPoint(x, y);
        QVERIFY2(glyph.x() >= 0, "the time text drew nothing");
        // A drawn time pixel must stay inside the window's shape.
        QVERIFY(shape.contains(glyph));
    }
};

QTEST_MAIN(Form1FaceTest)
#include "form1_face_test.moc"
