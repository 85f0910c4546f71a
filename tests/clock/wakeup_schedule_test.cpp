#include "clock/second_wakeup.h"
#include "clock/see_through.h"

#include <QPainter>
#include <QTest>

using namespace tidewisp;

class WakeupScheduleTest : public QObject
{
    Q_OBJECT
private slots:
    void theWakeupComesJustAfterTheNextSecondBegins_data()
    {
        QTest::addColumn<int>("msInSecond");
        QTest::addColumn<int>("delay");
        QTest::newRow("early in a second") << 200 << 803;
        QTest::newRow("last millisecond of a second") << 999 << 4;
        QTest::newRow("first millisecond after the boundary: a whole second on") << 0 << 1003;
    }
    void theWakeupComesJustAfterTheNextSecondBegins()
    {
        QFETCH(int, msInSecond);
        QFETCH(int, delay);
        QCOMPARE(delayToNextSecond(msInSecond, SecondWakeup::marginMs), delay);
    }

    // Every wakeup lands inside the second after the one it was planned in, whatever the phase: the tick and the
    // countdown always act in the second they are meant for, and a clock that jumped is caught at the next one.
    void theWakeupAlwaysLandsJustInsideTheNextSecond()
    {
        for (int ms = 0; ms < 1000; ++ms) {
            const int wakeAt = ms + delayToNextSecond(ms, SecondWakeup::marginMs);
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
