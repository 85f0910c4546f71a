/*
 * Checks the calendar window that a SingleWindow slot opens on a fake platform. The tests cover
 * its caption, that weeks start on Sunday, the date it opens on and its date range, that only a
 * right-button release over the day grid closes it, and that a reopened calendar shows its stored
 * date again. The fixture reaches the QCalendarWidget and its day grid by looking up child
 * widgets. closed() has to run after a release, because it flushes deferred deletions before
 * asking the slot whether a window is still open.
 */
#include "alarm/calendar_window.h"
#include "support/fake_platform.h"
#include "support/visible_texts.h"
#include "ui/single_window.h"
#include "ui/twips.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// The calendar as the face's date line opens it: one window at a time, discarded when closed.
struct CalendarFixture {
    FakePlatform fake;
    // The factory gives the slot a CalendarWindow tied to this fixture's fake platform; the reopen
    // test relies on a new window carrying no selection from the last one.
    SingleWindow<CalendarWindow> slot{[this] { return new CalendarWindow(fake); }};

    // Finds the calendar by its object name, so it is null if no child has that name; a window
    // must already have been shown.
    QCalendarWidget* calendar() { return slot.get()->findChild<QCalendarWidget*>(QStringLiteral("calendar_")); }
    // The grid of days, where a user's pointer is when releasing a button over the calendar.
    QWidget* dayGrid()
    {
        // The day grid is the QTableView inside QCalendarWidget, and its viewport is the widget
        // that gets mouse events; null lets callers QVERIFY before use.
        auto* table = calendar()->findChild<QTableView*>();
        return table ? table->viewport() : nullptr;
    }
    bool closed()
    {
        // Sending the pending DeferredDelete events runs any deleteLater the close scheduled;
        // without this the window could still exist and the slot would report it open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !slot.isOpen();
    }
};

} // namespace

class CalendarTest : public QObject
{
    Q_OBJECT
private slots:
    void showsOnlyItsCaptionAndStartsWeeksOnSunday()
    {
        CalendarFixture f;
        CalendarWindow* window = f.slot.show();
        // The expected value is an empty string, so the caption must be the only visible text that
        // unlikeDesign finds.
        QCOMPARE(unlikeDesign(*window, {QStringLiteral("caption: Tidewisp  カレンダー")}), QString());
        QCOMPARE(f.calendar()->firstDayOfWeek(), Qt::Sunday);
    }

    void opensOnTheStoredDateWithinItsRange()
    {
        CalendarFixture f;
        // Whatever the present, the calendar starts on its stored date.
        f.fake.setNow(QDateTime(QDate(2031, 11, 20), QTime(23, 59, 0)));
        CalendarWindow* window = f.slot.show();
        QCalendarWidget* calendar = f.calendar();
        QVERIFY(calendar);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tidewisp  カレンダー"));
        // The calendar fills the window, at least at the design size and large enough to show a whole month.
        QCOMPARE(calendar->geometry(), window->rect());
        // The lower bounds go through px, from the design measures 2385 by 2220.
        QVERIFY(window->width() >= px(2385) && window->height() >= px(2220));
        QVERIFY(window->width() >= calendar->sizeHint().width());
        QVERIFY(window->height() >= calendar->sizeHint().height());
        // The opening date is 2001-05-05 even though the clock says 2031-11-20, so the selection
        // does not follow the present.
        QCOMPARE(calendar->selectedDate(), QDate(2001, 5, 5));
        QCOMPARE(calendar->yearShown(), 2001);
        QCOMPARE(calendar->monthShown(), 5);
        QCOMPARE(calendar->minimumDate(), QDate(1753, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(9999, 12, 31));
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
        CalendarFixture f;
        f.slot.show();
        QWidget* grid = f.dayGrid();
        QVERIFY(grid);
        // Only a release is sent, with no press before it, at the grid's centre, which lies over a
        // day cell.
        QTest::mouseRelease(grid, static_cast<Qt::MouseButton>(button), {}, grid->rect().center());
        QCOMPARE(f.closed(), closes);
    }

    void aReopenedCalendarForgetsThePickedDate()
    {
        CalendarFixture f;
        f.slot.show();
        f.calendar()->setSelectedDate(QDate(2030, 1, 15));
        // With no position given, QTest releases at the widget's centre.
        QTest::mouseRelease(f.dayGrid(), Qt::RightButton);
        QVERIFY(f.closed());

        f.slot.show();
        // The picked 2030-01-15 is gone, and the month shown is back to May.
        QCOMPARE(f.calendar()->selectedDate(), QDate(2001, 5, 5));
        QCOMPARE(f.calendar()->monthShown(), 5);
    }
};

QTEST_MAIN(CalendarTest)
#include "calendar_test.moc"
