#include "clock/see_through.h"
#include "clock_fixture.h"
#include "support/paint_watch.h"
#include "ui/digit_text.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

QWidget& facePanel(ClockFixture& clock)
{
    return *clock.child<QWidget>(QStringLiteral("facePanel_"));
}

QImage wholePanel(ClockFixture& clock)
{
    return renderPanel(facePanel(clock), clock.window().size(), ClockWindow::keyColour());
}

QRegion wholeShape(ClockFixture& clock)
{
    return seeThroughRegion(wholePanel(clock), ClockWindow::keyColour());
}

bool sameArea(const QRegion& a, const QRegion& b)
{
    return a.xored(b).isEmpty();
}

// A clock on screen, ticked once, with everything it posted handled, so that it paints as a user would see it.
void startOnScreen(ClockFixture& clock, const QStringList& lines)
{
    clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 59, 58, 3)));
    QVERIFY(clock.startWith(lines));
    QVERIFY(QTest::qWaitForWindowExposed(&clock.window()));
    clock.tickAt(clock.fake.current);
    QCoreApplication::processEvents();
}

} // namespace

class SeeThroughTest : public QObject
{
    Q_OBJECT
private slots:
    void faces_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("standard face") << typicalSettingsLines();
        QTest::newRow("alarm face, a week ahead") << alarmSettingsLines(
            QStringLiteral("2024/05/08"), QStringLiteral("10"), QStringLiteral("00"), QStringLiteral("00"));
    }

    // The shape comes from a picture of the panel: it must be the picture the window itself paints, on either face.
    void theRenderedPanelIsWhatTheWindowPaints_data() { faces_data(); }
    void theRenderedPanelIsWhatTheWindowPaints()
    {
        QFETCH(QStringList, lines);
        ClockFixture clock;
        startOnScreen(clock, lines);
        ClockWindow& window = clock.window();
        QWidget& panel = facePanel(clock);
        window.repaint();
        const QImage* painted = paintedPixels(window);
        QVERIFY(painted);
        const QImage rendered = wholePanel(clock);
        const QImage shown = painted->copy(window.rect()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, rendered);

        // One area drawn alone looks as it does in the whole picture, and nothing else is drawn.
        const char* text = clock.model().face() == Face::Clock ? "timeLabel_" : "countdownLabel_";
        const QRect area = clock.child<QWidget>(QLatin1String(text))->geometry().translated(panel.pos());
        const QImage part = renderPanel(panel, window.size(), ClockWindow::keyColour(), area);
        QCOMPARE(part.copy(area & window.rect()), rendered.copy(area & window.rect()));
        QCOMPARE(seeThroughRegion(part, ClockWindow::keyColour()),
                 seeThroughRegion(rendered, ClockWindow::keyColour(), area));
    }

    // Each second only the changed text is looked at again; the shape must still be the whole picture's.
    void theShapeKeepsUpWithEachChange_data() { faces_data(); }
    void theShapeKeepsUpWithEachChange()
    {
        QFETCH(QStringList, lines);
        ClockFixture clock;
        startOnScreen(clock, lines);
        ClockWindow& window = clock.window();
        QWindow* native = window.windowHandle();
        QVERIFY(!native->mask().isEmpty());
        QVERIFY(sameArea(native->mask(), wholeShape(clock)));

        // 9:59:59 to 10:00:12: the time text grows by a digit on the way; before and after, only the cells of
        // the digits that changed are painted and looked at again. The shape is there when the tick is over, not
        // in something it left for the event loop, which may paint the new text first.
        for (int second = 0; second < 14; ++second) {
            clock.advance(1);
            QVERIFY2(sameArea(native->mask(), wholeShape(clock)), qPrintable(clock.model().timeText()));
        }

        // A new colour and the other face change the whole picture.
        clock.model().nextColour();
        window.updateSeeThroughMask();
        QVERIFY(sameArea(native->mask(), wholeShape(clock)));
        clock.model().showAlarmFace();
        window.updateSeeThroughMask();
        QVERIFY(sameArea(native->mask(), wholeShape(clock)));
        clock.model().showClockFace();
        window.updateSeeThroughMask();
        QVERIFY(sameArea(native->mask(), wholeShape(clock)));
    }

    // A second that changes one digit paints that digit's cell, not the whole time.
    void aTickPaintsOnlyTheChangedDigits()
    {
        ClockFixture clock;
        startOnScreen(clock, typicalSettingsLines());
        // Past 10:00:00, where the text changes shape, and one second into the new shape, which paints every
        // digit once.
        clock.advance(3);
        clock.advance(1);
        QCoreApplication::processEvents();
        auto* time = clock.child<DigitText>(QStringLiteral("timeLabel_"));
        QVERIFY(time);
        PaintWatch watch(*time);
        clock.advance(1);
        QCoreApplication::processEvents();
        QCOMPARE(time->text(), QStringLiteral("10:00:03"));
        QVERIFY(time->paintsGlyphs());
        QVERIFY(!watch.painted.isEmpty());
        QVERIFY(watch.painted.boundingRect().width() < time->width() / 4);
        QVERIFY(sameArea(clock.window().windowHandle()->mask(), wholeShape(clock)));
    }

    // What the shape keeps of a text drawn on the key colour is the text's own colour only: an edge pixel blended
    // with the key colour would draw a dark blue outline round every letter.
    void keptTextPixelsAreTheirOwnColour_data() { faces_data(); }
    void keptTextPixelsAreTheirOwnColour()
    {
        QFETCH(QStringList, lines);
        ClockFixture clock;
        startOnScreen(clock, lines);
        const QImage rendered = wholePanel(clock);
        const QRegion shape = seeThroughRegion(rendered, ClockWindow::keyColour());
        const QPoint panel = facePanel(clock).pos();
        int checked = 0;
        for (const QLabel* label : facePanel(clock).findChildren<QLabel*>()) {
            if (label->autoFillBackground())
                continue; // the date box draws its own background
            const QRect area = label->geometry().translated(panel) & clock.window().rect();
            const QRgb colour = label->palette().color(QPalette::WindowText).rgb();
            for (const QRect& kept : shape& area) {
                for (int y = kept.top(); y <= kept.bottom(); ++y) {
                    for (int x = kept.left(); x <= kept.right(); ++x) {
                        QVERIFY2(rendered.pixel(x, y) == colour, qPrintable(QStringLiteral("%1 at %2,%3: %4")
                                                                                .arg(label->objectName())
                                                                                .arg(x)
                                                                                .arg(y)
                                                                                .arg(rendered.pixel(x, y), 8, 16)));
                        ++checked;
                    }
                }
            }
        }
        QVERIFY(checked > 100);
    }

    // Hidden in the tray the clock works out no shape; back from the tray it has the shape of what it shows by then.
    void aClockBackFromTheTrayHasTheShapeOfItsNewTexts()
    {
        ClockFixture clock;
        startOnScreen(clock, typicalSettingsLines());
        ClockWindow& window = clock.window();
        const QRegion before = window.windowHandle()->mask();
        clock.model().enterTray();
        QVERIFY(!window.isVisible());
        clock.advance(3600 + 61);
        window.updateSeeThroughMask();
        QCOMPARE(window.windowHandle()->mask(), before);
        clock.model().leaveTray();
        QVERIFY(window.isVisible());
        QVERIFY(sameArea(window.windowHandle()->mask(), wholeShape(clock)));
        QVERIFY(!sameArea(before, wholeShape(clock)));
    }
};

QTEST_MAIN(SeeThroughTest)
#include "see_through_test.moc"
