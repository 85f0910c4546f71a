#include "clock/interval_timer.h"
#include "clock/see_through.h"

#include <QPainter>
#include <QTest>

#include <vector>

using namespace tidewisp;

using Demands = std::vector<WakeupDemand>;
Q_DECLARE_METATYPE(Demands)

class WakeupScheduleTest : public QObject
{
    Q_OBJECT
private slots:
    void theSharedWakeupComesAtTheSoonestDemand_data()
    {
        QTest::addColumn<int>("msInSecond");
        QTest::addColumn<Demands>("timers");
        QTest::addColumn<int>("delay");
        // Timer1 100 ms, Timer2 50 ms, Timer3 500 ms, Timer4 1000 ms.
        QTest::newRow("just started: after its own interval") << 200 << Demands{{100, true}} << 100;
        QTest::newRow("running: just after the next second begins") << 200 << Demands{{100, false}} << 803;
        QTest::newRow("started late in a second: the boundary comes first") << 950 << Demands{{100, true}} << 53;
        QTest::newRow("last millisecond of a second") << 999 << Demands{{50, false}} << 4;
        QTest::newRow("first millisecond after the boundary: a whole second on") << 0 << Demands{{50, false}} << 1003;
        QTest::newRow("tick, countdown and tray tip share the boundary")
            << 400 << Demands{{100, false}, {50, false}, {500, false}} << 603;
        QTest::newRow("a countdown just set wakes them all early")
            << 400 << Demands{{100, false}, {50, true}, {1000, false}} << 50;
        QTest::newRow("stopped timers ask for nothing") << 400 << Demands{{0, true}, {1000, false}} << 603;
        QTest::newRow("the tray reminder's first tick") << 100 << Demands{{500, true}, {100, false}} << 500;
    }
    void theSharedWakeupComesAtTheSoonestDemand()
    {
        QFETCH(int, msInSecond);
        QFETCH(Demands, timers);
        QFETCH(int, delay);
        QCOMPARE(delayToNextWakeup(msInSecond, timers, SecondBoundary::marginMs), std::optional<int>(delay));
    }

    void noRunningTimerMeansNoWakeup()
    {
        QCOMPARE(delayToNextWakeup(400, Demands{}, 3), std::nullopt);
        QCOMPARE(delayToNextWakeup(400, Demands{{0, false}, {0, true}}, 3), std::nullopt);
    }

    // Every wakeup lands inside the second after the one it was planned in, whatever the phase: the tick and the
    // countdown always act in the second they are meant for, and a clock that jumped is caught at the next one.
    void aRunningTimerAlwaysWakesJustInsideTheNextSecond()
    {
        for (int ms = 0; ms < 1000; ++ms) {
            const int wakeAt = ms + *delayToNextWakeup(ms, Demands{{50, false}}, SecondBoundary::marginMs);
            QVERIFY2(wakeAt >= 1000 && wakeAt < 1000 + 10, qPrintable(QString::number(ms)));
        }
    }

    // The shape of one changed area is worked out from that area alone and agrees with a scan of the whole image.
    void aShapeFromOneAreaAgreesWithTheWholeImage()
    {
        const QColor key(0, 0, 0x40);
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(key);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRect(4, 3, 20, 22));
        painter.fillRect(QRect(40, 5, 10, 10), Qt::red);
        painter.end();

        const QRegion whole = seeThroughRegion(image, key);
        const QRect area(0, 0, 30, 30);
        QCOMPARE(seeThroughRegion(image, key, area), whole & area);
        QCOMPARE((whole - area) + seeThroughRegion(image, key, area), whole);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(whole.contains(QPoint(x, y)), image.pixelColor(x, y) != key);
        // The square is one rectangle, not ten rows of one.
        const QRegion square = seeThroughRegion(image, key, QRect(35, 0, 25, 30));
        QCOMPARE(std::distance(square.begin(), square.end()), 1);
    }
};

QTEST_MAIN(WakeupScheduleTest)
#include "wakeup_schedule_test.moc"
