/*
 * Starts the whole program on the fake platform through ClockFixture and checks the clock window
 * it builds. The two faces sit side by side on one panel, and the panel's x offset decides which
 * is in view. The checks cover the labels per second and at midnight, the face switch boxes,
 * chimes heard through the window, the colour buttons, fonts from the model and the file, each
 * control's design place in twips and how labels grow from their anchors, fitting the alarm face's
 * texts, where a saved window place is kept, and the see-through shape cut out at the key colour.
 * Controls are found by object name.
 */
#include "alarm/alarm_window.h"
#include "clock/see_through.h"
#include "clock_fixture.h"
#include "support/visible_texts.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
const QDate day(2024, 5, 1);

// A label's text colour is read from the WindowText role of its palette.
QColor textColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Stops the run at once with the name when the label is not found, instead of failing later on a
// null pointer.
QLabel* label(ClockFixture& clock, const char* name)
{
    auto* found = clock.child<QLabel>(QLatin1String(name));
    if (!found)
        qFatal("the clock window has no label %s", name);
    return found;
}

QWidget* facePanel(ClockFixture& clock)
{
    return clock.child<QWidget>(QStringLiteral("facePanel_"));
}

// How many pixels of the label's place on the panel are not the see-through key: the ink of its text.
int inkOf(ClockFixture& clock, const char* name)
{
    // Grabs the panel only within the label's geometry, which is in panel coordinates since the
    // label is the panel's child. Everything that is not the key colour is counted as drawn text.
    QWidget* panel = facePanel(clock);
    const QImage image = panel->grab(label(clock, name)->geometry()).toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y) != ClockWindow::keyColour() ? 1 : 0;
    return ink;
}

// A press and release of the left button, as a click on a face button arrives.
void leftPress(QWidget* widget)
{
    QTest::mousePress(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}
} // namespace

// Lets the alarm state be a column of the face-box table.
Q_DECLARE_METATYPE(tidewisp::AlarmState)

class ClockWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void theFaceShowsTimeDateAndMakerAndRewritesOnlyOnAChange()
    {
        ClockFixture clock;
        // Starts 100 ms into 9:05:07; the tick below stays within that second.
        clock.fake.setNow(QDateTime(day, QTime(9, 5, 7, 100)));
        QVERIFY(clock.start());
        QCOMPARE(label(clock, "timeLabel_")->text(), QStringLiteral("9:05:07"));
        QCOMPARE(label(clock, "dateLabel_")->text(), QStringLiteral("2024/05/01 Wed"));
        QCOMPARE(label(clock, "alarmFaceDateLabel_")->text(), QStringLiteral("2024/05/01 Wed"));
        QCOMPARE(label(clock, "makerLabel_")->text(), QStringLiteral("Quillora"));

        // Within the same second the label is not written again (each write reshapes the window).
        label(clock, "timeLabel_")->setText(QStringLiteral("x"));
        clock.tickAt(QDateTime(day, QTime(9, 5, 7, 900)));
        QCOMPARE(label(clock, "timeLabel_")->text(), QStringLiteral("x"));
        // From 9:05:07.900 one second on is 9:05:08.900, a new second, so the label is written
        // again.
        clock.advance(1);
        QCOMPARE(label(clock, "timeLabel_")->text(), QStringLiteral("9:05:08"));
    }

    void theDateLineTurnsAtMidnightOnBothFaces()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(day, QTime(23, 59, 59)));
        QVERIFY(clock.start());
        // 23:59:59 plus one second is 0:00:00 of the next day, and both faces' date lines must
        // turn with it.
        clock.advance(1);
        QCOMPARE(label(clock, "timeLabel_")->text(), QStringLiteral("0:00:00"));
        QCOMPARE(label(clock, "dateLabel_")->text(), QStringLiteral("2024/05/02 Thu"));
        QCOMPARE(label(clock, "alarmFaceDateLabel_")->text(), QStringLiteral("2024/05/02 Thu"));
    }

    // An alarm missed while the clock was not running stops the time on "Passed..."; closing the alarm window
    // brings the clock face back with the time.
    void passedGivesWayToTheTimeWhenTheAlarmWindowCloses()
    {
        ClockFixture clock;
        // Starting at 10:01:00 against a 10:00:00 alarm is a minute late, so the missed box
        // appears at start and is answered beforehand.
        clock.fake.setNow(QDateTime(day, QTime(10, 1, 0)));
        clock.fake.answerNext(MessageAnswer::Ok);
        QVERIFY(clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"),
                                                   QStringLiteral("00"), QStringLiteral("00"))));
        QCOMPARE(label(clock, "timeLabel_")->text(), QStringLiteral("Passed..."));
        QCOMPARE(facePanel(clock)->x(), px(-2895));

        // Only the fake's time moves; no tick runs. It is closing the alarm window that writes
        // 10:01:02 and brings the clock face back.
        clock.fake.advance(2);
        clock.app->alarmWindow().close();
        QCOMPARE(label(clock, "timeLabel_")->text(), QStringLiteral("10:01:02"));
        QCOMPARE(facePanel(clock)->x(), px(-60));
        // With the alarm over, the count shows the no-alarm text.
        QCOMPARE(label(clock, "countdownLabel_")->text(), QStringLiteral("non alarm"));
    }

    // Out of the window on the alarm face, the time is not painted every second; it is right again the moment the
    // clock face comes back.
    void theTimeIsRightWhenTheClockFaceComesBack()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(day, QTime(9, 0, 0)));
        QVERIFY(clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"),
                                                   QStringLiteral("00"), QStringLiteral("00"))));
        // Alarm mode at start shows the alarm face.
        QCOMPARE(facePanel(clock)->x(), px(-2895));
        // Three seconds on, the 10:00:00 alarm is 59 minutes 57 seconds away.
        clock.advance(3);
        QCOMPARE(label(clock, "countdownLabel_")->text(), QStringLiteral("0d 0h 59m 57s"));
        // Switching faces writes the current time at once, 9:00:03, rather than waiting for the
        // next tick.
        clock.model().showClockFace();
        QCOMPARE(label(clock, "timeLabel_")->text(), QStringLiteral("9:00:03"));
        clock.advance(1);
        QCOMPARE(label(clock, "timeLabel_")->text(), QStringLiteral("9:00:04"));
    }

    void theChimeIsHeardAtFullAndHalfHoursOnly_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<bool>("unplayable");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QStringList>("played");
        const QString wav = QStringLiteral("/sounds/chime.wav");
        // An empty sound path means the chime is a beep.
        QTest::newRow("10:00:00 beeps") << QTime(10, 0, 0) << "yes"
                                        << "" << false << 1 << QStringList();
        QTest::newRow("10:30:00 beeps") << QTime(10, 30, 0) << "yes"
                                        << "" << false << 1 << QStringList();
        QTest::newRow("10:15:00 is silent") << QTime(10, 15, 0) << "yes"
                                            << "" << false << 0 << QStringList();
        QTest::newRow("no chime") << QTime(10, 0, 0) << "no"
                                  << "" << false << 0 << QStringList();
        QTest::newRow("empty is no") << QTime(10, 0, 0) << ""
                                     << "" << false << 0 << QStringList();
        // Only lowercase "yes" turns the chime on; any other word, empty included, leaves it off.
        QTest::newRow("YES is no") << QTime(10, 0, 0) << "YES"
                                   << "" << false << 0 << QStringList();
        QTest::newRow("a file plays") << QTime(11, 30, 0) << "yes" << wav << false << 0 << QStringList{wav};
        // A chime that cannot be played is silence: no beep in its place and no box every half hour.
        QTest::newRow("a file that cannot play") << QTime(11, 30, 0) << "yes" << wav << true << 0 << QStringList{wav};
    }
    void theChimeIsHeardAtFullAndHalfHoursOnly()
    {
        QFETCH(QTime, time);
        QFETCH(QString, enabled);
        QFETCH(QString, sound);
        QFETCH(bool, unplayable);
        ClockFixture clock;
        // The fake refuses to play these paths.
        if (unplayable)
            clock.fake.unplayableSounds << sound;
        // Starts one second early, so the single advance lands on the chime second.
        clock.fake.setNow(QDateTime(day, time.addSecs(-1)));
        QStringList lines = typicalSettingsLines();
        lines[12] = enabled;
        lines[13] = sound;
        QVERIFY(clock.startWith(lines));
        clock.advance(1);
        clock.tickAt(clock.fake.current); // a second wakeup in the same second does not chime again
        QTEST(clock.fake.beeps, "beeps");
        QTEST(clock.fake.playedSounds, "played");
        // Every played sound carries the Chime role.
        QCOMPARE(clock.fake.playedRoles, QList<SoundRole>(clock.fake.playedSounds.size(), SoundRole::Chime));
        // No box appears in any row, an unplayable chime included.
        QVERIFY(clock.fake.boxes.isEmpty());
    }

    void theFaceBoxesSwitchFacesOnlyAndStayPushButtons_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<AlarmState>("state");
        QTest::newRow("no alarm") << typicalSettingsLines() << QStringLiteral("non alarm") << AlarmState::None;
        QTest::newRow("counting down") << alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"),
                                                             QStringLiteral("00"), QStringLiteral("00"))
                                       << QStringLiteral("0d 1h 0m 0s") << AlarmState::CountingDown;
    }
    void theFaceBoxesSwitchFacesOnlyAndStayPushButtons()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, countdown);
        QFETCH(AlarmState, state);
        ClockFixture clock;
        QVERIFY(clock.startWith(lines));
        // The mode is taken before any click, to prove the clicks leave it alone.
        const ClockMode mode = clock.model().settings().clockMode;
        auto* toAlarmFace = clock.child<QCheckBox>(QStringLiteral("toAlarmFaceBox_"));
        auto* toClockFace = clock.child<QCheckBox>(QStringLiteral("toClockFaceBox_"));

        // Every row begins on the clock face, whatever the mode chose at start.
        clock.model().showClockFace();
        QCOMPARE(facePanel(clock)->x(), px(-60));
        QTest::mouseClick(toAlarmFace, Qt::LeftButton);
        QCOMPARE(facePanel(clock)->x(), px(-2895));
        QCOMPARE(clock.model().face(), Face::Alarm);
        QCOMPARE(label(clock, "countdownLabel_")->text(), countdown);
        // Clicked, the alarm-face box is unchecked again, so it behaves as a push button and not a
        // toggle.
        QVERIFY(!toAlarmFace->isChecked());
        // Only the face changes: the mode and the alarm stay as they were.
        QCOMPARE(clock.model().settings().clockMode, mode);
        QCOMPARE(clock.model().alarmState(), state);

        QTest::mouseClick(toClockFace, Qt::LeftButton);
        QCOMPARE(facePanel(clock)->x(), px(-60));
        QCOMPARE(clock.model().face(), Face::Clock);
        QVERIFY(toClockFace->isChecked());
        QVERIFY(!toAlarmFace->isChecked());
        // Every switch leaves the boxes as they were, so each can be clicked again the next time.
        QTest::mouseClick(toAlarmFace, Qt::LeftButton);
        QCOMPARE(facePanel(clock)->x(), px(-2895));
        QVERIFY(!toAlarmFace->isChecked());
        QVERIFY(toClockFace->isChecked());
        QCOMPARE(clock.model().alarmState(), state);
    }

    void theSavedColourIsRestoredOntoBothLabelsAndEitherButtonStepsIt()
    {
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        // Saved "4" restores blue on both faces' labels.
        lines[2] = QStringLiteral("4");
        QVERIFY(clock.startWith(lines));
        QCOMPARE(textColor(label(clock, "timeLabel_")), QColor(0, 0, 255));
        QCOMPARE(textColor(label(clock, "countdownLabel_")), QColor(0, 0, 255));

        // The clock face's button steps from blue to green and the index from "4" to "5".
        leftPress(label(clock, "colourButton_"));
        QCOMPARE(textColor(label(clock, "timeLabel_")), QColor(0, 255, 0));
        QCOMPARE(textColor(label(clock, "countdownLabel_")), QColor(0, 255, 0));
        QCOMPARE(clock.model().settings().colourIndex, QStringLiteral("5"));

        // The alarm face's button steps the same cycle to "6", and the label follows whatever
        // colour the model now holds.
        leftPress(label(clock, "alarmFaceColourButton_"));
        QCOMPARE(clock.model().settings().colourIndex, QStringLiteral("6"));
        QCOMPARE(textColor(label(clock, "timeLabel_")),
                 QColor(clock.model().textColour()->red, clock.model().textColour()->green,
                        clock.model().textColour()->blue));
    }

    void anIndexOutsideTheCycleLeavesTheLabelsAlone()
    {
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        // "12" is restored as "11", which has no step, so the presses change neither colour nor
        // index.
        lines[2] = QStringLiteral("12");
        QVERIFY(clock.startWith(lines));
        const QColor before = textColor(label(clock, "timeLabel_"));
        leftPress(label(clock, "colourButton_"));
        leftPress(label(clock, "alarmFaceColourButton_"));
        QCOMPARE(textColor(label(clock, "timeLabel_")), before);
        QCOMPARE(textColor(label(clock, "countdownLabel_")), before);
        QCOMPARE(clock.model().settings().colourIndex, QStringLiteral("11"));
    }

    void theFacesTakeTheFontsTheModelHolds()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        const FaceFont clockFont{QStringLiteral("DejaVu Serif"), 20, {false, true}};
        const FaceFont countdownFont{QStringLiteral("DejaVu Sans Mono"), 14, {true, false}};
        // One call sets the time label's font and the count label's font together.
        clock.model().applyFonts(clockFont, countdownFont);
        const QFont time = label(clock, "timeLabel_")->font();
        QCOMPARE(time.family(), clockFont.family);
        QCOMPARE(time.pointSizeF(), 20.0);
        QVERIFY(!time.bold());
        QVERIFY(time.italic());
        const QFont count = label(clock, "countdownLabel_")->font();
        QCOMPARE(count.family(), countdownFont.family);
        QCOMPARE(count.pointSizeF(), 14.0);
        QVERIFY(count.bold());
        QVERIFY(!count.italic());
        // A text that outgrows its place widens the label rather than being cut.
        QVERIFY(label(clock, "timeLabel_")->width() >= label(clock, "timeLabel_")->sizeHint().width());
    }

    void theFaceShowsItsTextsAndTips()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        const QString colourTip = QStringLiteral("tip: 左：デザイン変更　右：バックグラウンドラン");
        const QString settingsTip = QStringLiteral("tip: 左：設定  右：アプリ情報");
        const QString square = QStringLiteral("label: ■");
        QCOMPARE(unlikeDesign(clock.window(),
                              {QStringLiteral("caption: Tidewisp"),
                               // standard face
                               QStringLiteral("label: 9:00:00"), QStringLiteral("label: 2024/05/01 Wed"),
                               QStringLiteral("label: Quillora"), square, colourTip, square, settingsTip, square,
                               QStringLiteral("tip: 終了"), QStringLiteral("tip: モード切替"),
                               // alarm face
                               QStringLiteral("label: non alarm"), QStringLiteral("label: Quillora"),
                               QStringLiteral("label: 2024/05/01 Wed"), square, colourTip, square, settingsTip, square,
                               QStringLiteral("tip: 終了"), QStringLiteral("tip: モード切替")}),
                 QString());
    }

    void eachFaceHoldsItsControlsAtTheirPlaces_data()
    {
        // Places on the panel in twips. A label whose text outgrows its place grows away from its anchor: the time
        // and the count spread from their centre, the date lines leftwards from their right edge.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("time") << "timeLabel_" << QRect(555, 105, 1305, 435) << "centre";
        QTest::newRow("date") << "dateLabel_" << QRect(2280, 540, 570, 225) << "right";
        QTest::newRow("maker") << "makerLabel_" << QRect(120, 600, 1380, 135) << "left";
        QTest::newRow("colour") << "colourButton_" << QRect(2400, 120, 180, 180) << "fixed";
        QTest::newRow("settings") << "settingsButton_" << QRect(2400, 360, 180, 180) << "fixed";
        QTest::newRow("exit") << "exitButton_" << QRect(2640, 120, 180, 180) << "fixed";
        QTest::newRow("to alarm face") << "toAlarmFaceBox_" << QRect(2640, 360, 135, 150) << "fixed";
        QTest::newRow("count") << "countdownLabel_" << QRect(3780, 180, 765, 345) << "centre";
        // Its room ends where the date box, grown to hold the date line, begins.
        QTest::newRow("alarm target") << "alarmTargetLabel_" << QRect(2940, 615, 1380, 135) << "left of the date";
        QTest::newRow("alarm face date") << "alarmFaceDateLabel_" << QRect(5100, 555, 570, 225) << "right";
        QTest::newRow("alarm face colour") << "alarmFaceColourButton_" << QRect(5220, 135, 180, 180) << "fixed";
        QTest::newRow("alarm face settings") << "alarmFaceSettingsButton_" << QRect(5220, 375, 180, 180) << "fixed";
        QTest::newRow("alarm face exit") << "alarmFaceExitButton_" << QRect(5460, 135, 180, 180) << "fixed";
        QTest::newRow("to clock face") << "toClockFaceBox_" << QRect(5460, 375, 135, 150) << "fixed";
    }
    void eachFaceHoldsItsControlsAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, anchor);
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        // The alarm face measures its labels when it comes into view.
        clock.model().showAlarmFace();
        const QWidget* control = clock.child<QWidget>(name);
        QVERIFY(control);
        // Each control must be a direct child of the panel, so its geometry is in panel
        // coordinates like the design places.
        QCOMPARE(control->parentWidget(), facePanel(clock));
        // The design rectangle in twips is converted to pixels before comparing.
        const QRect design = twipsRect(place.x(), place.y(), place.width(), place.height());
        const QRect actual = control->geometry();
        // Whatever the anchor, the top never moves.
        QCOMPARE(actual.top(), design.top());
        if (anchor == QStringLiteral("fixed"))
            QCOMPARE(actual, design);
        else if (anchor == QStringLiteral("left"))
            QCOMPARE(actual.left(), design.left());
        else if (anchor == QStringLiteral("left of the date")) {
            QCOMPARE(actual.left(), design.left());
            QVERIFY(actual.right() < clock.child<QWidget>(QStringLiteral("alarmFaceDateLabel_"))->geometry().left());
            return;
        } else if (anchor == QStringLiteral("right"))
            QCOMPARE(actual.right(), design.right() - 1);
        else
            QVERIFY(qAbs(actual.center().x() - design.center().x()) <= 1);
        // A label may grow past its design width but never shrink below it.
        QVERIFY(actual.width() >= design.width());
    }

    void theDateLinesAreWhiteOnBlack()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        for (const char* name : {"dateLabel_", "alarmFaceDateLabel_"}) {
            // Each date label alone: its top-left pixel is the black background, and some white
            // pixels show the text was drawn.
            const QImage image = label(clock, name)->grab().toImage();
            QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
            int white = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    white += image.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
            QVERIFY2(white > 0, name);
        }
    }

    // The fonts the file holds are on both labels from the first second on.
    void theSavedFontsAreOnTheFaceAtStartUp()
    {
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        lines[14] = QStringLiteral("DejaVu Serif");
        lines[15] = QStringLiteral("DejaVu Sans Mono");
        lines[16] = QStringLiteral("20");
        lines[17] = QStringLiteral("10.5");
        lines[18] = QStringLiteral("斜体");
        lines[19] = QStringLiteral("太字");
        QVERIFY(clock.startWith(lines));
        const QFont time = label(clock, "timeLabel_")->font();
        QCOMPARE(time.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(time.pointSizeF(), 20.0);
        QVERIFY(time.italic() && !time.bold());
        const QFont count = label(clock, "countdownLabel_")->font();
        QCOMPARE(count.family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(count.pointSizeF(), 10.5);
        QVERIFY(count.bold() && !count.italic());
    }

    // The Japanese gothic has no bold face of its own: the clock draws it bold all the same.
    void boldShowsInAFamilyWithoutABoldFace()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        const FaceFont countdown = clock.model().settings().countdownFont;
        clock.model().applyFonts(FaceFont{QStringLiteral("IPAPGothic"), 18, {false, false}}, countdown);
        const int regular = inkOf(clock, "timeLabel_");
        clock.model().applyFonts(FaceFont{QStringLiteral("IPAPGothic"), 18, {true, false}}, countdown);
        const int bold = inkOf(clock, "timeLabel_");
        QVERIFY2(regular > 0, "the time drew nothing");
        // Bold must draw more than a tenth more ink, in integer arithmetic: with 1000 regular
        // pixels, bold needs at least 1101.
        QVERIFY2(bold > regular * 11 / 10, qPrintable(QStringLiteral("bold %1, regular %2").arg(bold).arg(regular)));
    }

    // The alarm face's texts share little room: the target line and the date box on one line, the time left beside
    // the buttons. However long the texts, each shows whole and none covers another or leaves the window.
    void theAlarmFaceTextsFitBesideEachOther_data()
    {
        QTest::addColumn<QDate>("alarmDate");
        QTest::addColumn<QString>("countdownPoints");
        QTest::addColumn<QString>("countdown");
        // From 0:00:01 to 23:59:59 the same day is 23 h 59 m 58 s. Until 2024/09/02 it is 124 days
        // more, since May to August hold 123 days and one more reaches the 2nd.
        QTest::newRow("near") << QDate(2024, 5, 1) << QStringLiteral("12") << QStringLiteral("0d 23h 59m 58s");
        QTest::newRow("three-digit days")
            << QDate(2024, 9, 2) << QStringLiteral("12") << QStringLiteral("124d 23h 59m 58s");
        QTest::newRow("three-digit days, large font")
            << QDate(2024, 9, 2) << QStringLiteral("28") << QStringLiteral("124d 23h 59m 58s");
    }
    void theAlarmFaceTextsFitBesideEachOther()
    {
        QFETCH(QDate, alarmDate);
        QFETCH(QString, countdownPoints);
        ClockFixture clock;
        clock.fake.setNow(QDateTime(day, QTime(0, 0, 1)));
        QStringList lines = alarmSettingsLines(alarmDate.toString(QStringLiteral("yyyy/MM/dd")), QStringLiteral("23"),
                                               QStringLiteral("59"), QStringLiteral("59"));
        lines[17] = countdownPoints;
        QVERIFY(clock.startWith(lines));
        clock.model().showAlarmFace();
        QLabel* count = label(clock, "countdownLabel_");
        QLabel* target = label(clock, "alarmTargetLabel_");
        QLabel* date = label(clock, "alarmFaceDateLabel_");
        QTEST(count->text(), "countdown");
        QVERIFY(target->text().contains(QStringLiteral(" 23:59:59")));

        const QRect window = clock.window().rect();
        const QPoint panel = facePanel(clock)->pos();
        // The panel offset is added so the boxes are in window coordinates and can be compared
        // with the window's rect.
        const QRect targetBox = target->geometry().translated(panel);
        const QRect dateBox = date->geometry().translated(panel);
        const QRect countBox = count->geometry().translated(panel);
        const QRect buttons = label(clock, "alarmFaceColourButton_")->geometry().translated(panel);
        // Each text shows whole: the label is at least as wide as its text needs.
        for (QLabel* text : {count, target, date})
            QVERIFY2(text->width() >= text->sizeHint().width(), qPrintable(text->objectName()));
        QVERIFY(targetBox.right() < dateBox.left());
        QVERIFY(window.contains(targetBox.topLeft()));
        QVERIFY(window.contains(dateBox.topRight()));
        QVERIFY(countBox.right() < buttons.left());
        QVERIFY(countBox.left() >= 0);
        // Squeezed only when it has to be: the time left keeps the font the user chose where it fits.
        if (countdownPoints == QStringLiteral("12"))
            QCOMPARE(count->font().pointSizeF(), 12.0);
        // And no further than it has to be: a quarter point larger would not fit the room a squeezed text has.
        for (QLabel* text : {count, target}) {
            const QFont shown = text->font();
            // The target's design size is fixed at 6.75 points, while the count's is read from the
            // design font kept in a property on the label.
            const double design =
                text == target ? 6.75 : text->property("tidewispDesignFont").value<QFont>().pointSizeF();
            if (shown.pointSizeF() >= design)
                continue;
            QFont larger = shown;
            larger.setPointSizeF(shown.pointSizeF() + 0.25);
            // A stand-alone probe with the same text and format measures the larger font without
            // touching the shown label.
            QLabel probe(text->text());
            probe.setTextFormat(text->textFormat());
            probe.setFont(larger);
            QVERIFY2(probe.sizeHint().width() > text->width(),
                     qPrintable(text->objectName() + u' ' + QString::number(shown.pointSizeF())));
        }
    }

    // A saved place counts only while all of the time shows on a screen; anywhere else the clock starts at its
    // design place near the top right corner, where the user can reach it.
    void aSavedPlaceIsKeptOnlyWithTheWholeTimeOnScreen_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<QPoint>("place");
        const QPoint design(1280 - 1 - 185 - 40, 40);
        // The place is saved in twips and kept in pixels: 6000 and 1500 give 400 and 100, fifteen
        // twips to a pixel on this screen. Rows whose time would leave the screen expect the
        // design place instead.
        QTest::newRow("inside") << 6000 << 1500 << QPoint(400, 100);
        QTest::newRow("time touching the right edge") << 17400 << 1500 << QPoint(1160, 100);
        QTest::newRow("last time column off") << 17415 << 1500 << design;
        QTest::newRow("time under the top edge") << 6000 << -60 << design;
        QTest::newRow("only a corner left on screen") << 19185 << 11985 << design;
    }
    void aSavedPlaceIsKeptOnlyWithTheWholeTimeOnScreen()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        ClockFixture clock;
        // A fixed 1280 by 800 screen, so the rows' edges are known.
        clock.fake.screen = QRect(0, 0, 1280, 800);
        QStringList lines = typicalSettingsLines();
        lines[0] = QStringLiteral(" %1 ").arg(top);
        lines[1] = QStringLiteral(" %1 ").arg(left);
        QVERIFY(clock.startWith(lines));
        QTEST(clock.window().pos(), "place");
    }

    void theKeyColourIsCutOutAndTheTextsStay()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        ClockWindow& window = clock.window();
        // The see-through mask is computed before it is read.
        window.updateSeeThroughMask();
        QWidget* panel = facePanel(clock);
        // Renders the panel over the key colour at the window's size, so undrawn places keep the
        // key.
        const QImage rendered = renderPanel(*panel, window.size(), ClockWindow::keyColour());
        const QRegion shape = window.windowHandle()->mask();
        QVERIFY(!shape.isEmpty());
        // The corner is key colour in the rendering and lies outside the window's shape, so the
        // key is cut out.
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QCOMPARE(rendered.pixelColor(0, 0), ClockWindow::keyColour());

        QPoint glyph(-1, -1);
        // The time label's area in window coordinates, clipped to the window, is searched row by
        // row for the first drawn pixel.
        const QRect timeArea = label(clock, "timeLabel_")->geometry().translated(panel->pos()) & window.rect();
        for (int y = timeArea.top(); y <= timeArea.bottom() && glyph.x() < 0; ++y)
            for (int x = timeArea.left(); x <= timeArea.right() && glyph.x() < 0; ++x)
                if (rendered.pixelColor(x, y) != ClockWindow::keyColour())
                    glyph = QPoint(x, y);
        QVERIFY2(glyph.x() >= 0, "the time text drew nothing");
        // That drawn pixel must still be inside the shape, so the text is not cut away with the
        // key.
        QVERIFY(shape.contains(glyph));
    }
};

// Needs a full GUI application, because the window and its widgets are built.
QTEST_MAIN(ClockWindowTest)
#include "clock_window_test.moc"
