#include "alarm/calendar_dialog.h"
#include "clock/clock_fixture.h"
#include "clock/twips.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace
{

// The grid of days, where a user's pointer is when releasing a button over the calendar.
QWidget* dayGrid(Dialog& calendar)
{
    auto* table = calendar.MonthView1->findChild<QTableView*>();
    return table ? table->viewport() : nullptr;
}

} // namespace

class CalendarTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTheStoredDateWithinItsRange()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        const SettingsRecord before = clock.form1().record;
        clock.form1().Label4_Click();
        Dialog* calendar = clock.forms->dialog.get();
        QVERIFY(calendar && calendar->isVisible());
        QCOMPARE(calendar->windowTitle(), QStringLiteral("Tidewisp  カレンダー"));
        // The calendar fills the window, at least at the design size and large enough to show a whole month.
        QCOMPARE(calendar->MonthView1->geometry(), calendar->rect());
        QVERIFY(calendar->width() >= px(2385) && calendar->height() >= px(2220));
        QVERIFY(calendar->width() >= calendar->MonthView1->sizeHint().width());
        QVERIFY(calendar->height() >= calendar->MonthView1->sizeHint().height());
        QCOMPARE(calendar->MonthView1->selectedDate(), QDate(2001, 5, 5));
        QCOMPARE(calendar->MonthView1->yearShown(), 2001);
        QCOMPARE(calendar->MonthView1->monthShown(), 5);
        QCOMPARE(calendar->MonthView1->minimumDate(), QDate(1753, 1, 1));
        QCOMPARE(calendar->MonthView1->maximumDate(), QDate(9999, 12, 31));
        QCOMPARE(clock.form1().record, before);
    }

    void onlyTheRightButtonsReleaseCloses_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closes");
        QTest::newRow("left") << int(Qt::LeftButton) << false;
        QTest::newRow("middle") << int(Qt::MiddleButton) << false;
        QTest::newRow("right") << int(Qt::RightButton) << true;
    }
    void onlyTheRightButtonsReleaseCloses()
    {
        QFETCH(int, button);
        QFETCH(bool, closes);
        FakePlatform fake;
        Forms forms(fake);
        Dialog* calendar = forms.dialog.show();
        QWidget* grid = dayGrid(*calendar);
        QVERIFY(grid);
        QTest::mouseRelease(grid, static_cast<Qt::MouseButton>(button), {}, grid->rect().center());
        QCOMPARE(!forms.dialog.isLoaded(), closes);
    }

    void aReopenedCalendarForgetsThePickedDate()
    {
        FakePlatform fake;
        Forms forms(fake);
        Dialog* calendar = forms.dialog.show();
        calendar->MonthView1->setSelectedDate(QDate(2030, 1, 15));
        QTest::mouseRelease(dayGrid(*calendar), Qt::RightButton);
        QVERIFY(!forms.dialog.isLoaded());

        calendar = forms.dialog.show();
        QCOMPARE(calendar->MonthView1->selectedDate(), QDate(2001, 5, 5));
        QCOMPARE(calendar->MonthView1->monthShown(), 5);
    }
};

QTEST_MAIN(CalendarTest)
#include "calendar_test.moc"
