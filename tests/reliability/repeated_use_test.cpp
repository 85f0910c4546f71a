#include "alarm/calendar_dialog.h"
#include "alarm/form3.h"
#include "clock/clock_fixture.h"
#include "desktop/form4.h"
#include "desktop/form7.h"
#include "dialogs/form2.h"
#include "dialogs/form5.h"

#include <QPushButton>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace
{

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
            clock.startWith(alarm);
            Form1& form1 = clock.form1();
            for (int second = 0; second < 3; ++second, clock.fake.advance(1)) {
                form1.Timer1_Timer();
                if (form1.Timer2.isRunning())
                    form1.Timer2_Timer();
            }
            QVERIFY(clock.forms->form3.isVisible());
            clock.forms->form3.get()->Command1->click();
            QCOMPARE(form1.record.clockMode, QStringLiteral("normal"));

            for (int step = 0; step < 10; ++step)
                form1.Label3_MouseDown(ButtonLeft);
            form1.Check1_Click();
            form1.Check2_Click();
            form1.runInBackground();
            form1.Timer4_Timer();
            form1.restoreFromTray();

            clock.forms->form2.show();
            clock.forms->form2.unload();
            clock.forms->form4.show();
            clock.forms->form4.unload();
            clock.forms->form5.show();
            clock.forms->form5.unload();
            clock.forms->form7.show();
            clock.forms->form7.unload();
            clock.forms->dialog.show();
            clock.forms->dialog.unload();
            form1.updateSeeThroughMask();
            form1.savepro();

            clock.forms.reset();
            ClockFixture::flushDeletes();
            QCoreApplication::processEvents();
        }
        QVERIFY(clock.fake.boxes.isEmpty());
    }
};

QTEST_MAIN(RepeatedUseTest)
#include "repeated_use_test.moc"
