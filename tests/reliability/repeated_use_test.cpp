#include "alarm/alarm_window.h"
#include "alarm/calendar_window.h"
#include "clock/clock_fixture.h"
#include "desktop/about_window.h"
#include "desktop/panel_menu.h"
#include "dialogs/font_dialog.h"
#include "dialogs/settings_dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// How many times the day's use is repeated; the leak check runs this with a few and with many cycles.
int cycles()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("TIDEWISP_USE_CYCLES", &ok);
    return ok && wanted > 0 ? wanted : 10;
}

} // namespace

// A clock used the way a long session uses it, over and over: start, every window opened and closed, colours,
// the tray, an alarm rung and closed, saves. Run alone it checks that repeated use keeps working; under valgrind
// (memcheck_growth.py) it shows whether memory is lost per use.
class RepeatedUseTest : public QObject
{
    Q_OBJECT
private slots:
    void aDayOfUseRepeated()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 59, 58)));
        const QStringList alarm = alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"),
                                                     QStringLiteral("00"), QStringLiteral("00"));
        for (int cycle = 0; cycle < cycles(); ++cycle) {
            clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 59, 58)));
            QVERIFY(clock.startWith(alarm));
            for (int second = 0; second < 3; ++second, clock.fake.advance(1))
                clock.tickAt(clock.fake.current);
            QVERIFY(clock.app->alarmWindow().isVisible());
            clock.app->alarmWindow().get()->findChild<QPushButton*>(QStringLiteral("okButton_"))->click();
            QCOMPARE(clock.model().settings().clockMode, ClockMode::Clock);

            auto* colourButton = clock.child<QWidget>(QStringLiteral("colourButton_"));
            const auto colourBefore = clock.model().textColour();
            for (int step = 0; step < 10; ++step)
                QTest::mousePress(colourButton, Qt::LeftButton);
            // Ten steps go once round the cycle.
            QCOMPARE(clock.model().textColour(), colourBefore);
            clock.child<QCheckBox>(QStringLiteral("toAlarmFaceBox_"))->click();
            QCOMPARE(clock.model().face(), Face::Alarm);
            clock.child<QCheckBox>(QStringLiteral("toClockFaceBox_"))->click();
            QCOMPARE(clock.model().face(), Face::Clock);
            QTest::mousePress(colourButton, Qt::RightButton);
            QVERIFY(clock.model().inTray());
            clock.advance(1);
            clock.fake.tray.press(ButtonLeft);
            QVERIFY(!clock.model().inTray());

            clock.app->settingsDialog().show();
            clock.app->settingsDialog().close();
            clock.app->aboutWindow().show();
            clock.app->aboutWindow().close();
            clock.app->fontDialog().show();
            clock.app->fontDialog().close();
            clock.app->panelMenu().show();
            clock.app->panelMenu().close();
            clock.app->calendarWindow().show();
            clock.app->calendarWindow().close();
            clock.window().updateSeeThroughMask();
            QVERIFY(clock.model().save());

            clock.app.reset();
            ClockFixture::flushDeletes();
            QCoreApplication::processEvents();
        }
        QVERIFY(clock.fake.boxes.isEmpty());
    }
};

QTEST_MAIN(RepeatedUseTest)
#include "repeated_use_test.moc"
