#include "clock/see_through.h"
#include "clock_fixture.h"

#include <QTest>
#include <QWindow>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

QImage wholePanel(Form1& form1)
{
    return renderPanel(*form1.Picture1, form1.size(), Form1::keyColor());
}

QRegion wholeShape(Form1& form1)
{
    return seeThroughRegion(wholePanel(form1), Form1::keyColor());
}

bool sameArea(const QRegion& a, const QRegion& b)
{
    return a.xored(b).isEmpty();
}

// A clock on screen, ticked once, with everything it posted handled, so that it paints as a user would see it.
void startOnScreen(ClockFixture& clock, const QStringList& lines)
{
    clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 59, 58, 3)));
    clock.startWith(lines);
    Form1& form1 = clock.form1();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    form1.Timer1_Timer();
    form1.Timer2_Timer();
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
        Form1& form1 = clock.form1();
        form1.repaint();
        const QImage* painted = paintedPixels(form1);
        QVERIFY(painted);
        const QImage rendered = wholePanel(form1);
        const QImage shown = painted->copy(form1.rect()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, rendered);

        // One area drawn alone looks as it does in the whole picture, and nothing else is drawn.
        const bool standardFace = form1.Picture1->x() > form1.Picture1->width() / -4;
        const QRect area = (standardFace ? form1.Label1 : form1.Label8)->geometry().translated(form1.Picture1->pos());
        const QImage part = renderPanel(*form1.Picture1, form1.size(), Form1::keyColor(), area);
        QCOMPARE(part.copy(area & form1.rect()), rendered.copy(area & form1.rect()));
        QCOMPARE(seeThroughRegion(part, Form1::keyColor()), seeThroughRegion(rendered, Form1::keyColor(), area));
    }

    // Each second only the changed text is looked at again; the shape must still be the whole picture's.
    void theShapeKeepsUpWithEachChange_data() { faces_data(); }
    void theShapeKeepsUpWithEachChange()
    {
        QFETCH(QStringList, lines);
        ClockFixture clock;
        startOnScreen(clock, lines);
        Form1& form1 = clock.form1();
        QWindow* window = form1.windowHandle();
        QVERIFY(!window->mask().isEmpty());
        QVERIFY(sameArea(window->mask(), wholeShape(form1)));

        // 9:59:59 to 10:00:01: the time text grows by a digit on the way.
        for (int second = 0; second < 3; ++second) {
            clock.fake.advance(1);
            form1.Timer1_Timer();
            form1.Timer2_Timer();
            form1.updateSeeThroughMask();
            QVERIFY2(sameArea(window->mask(), wholeShape(form1)), qPrintable(form1.Label1->text()));
        }

        // A new colour and the other face change the whole picture.
        form1.Label3_MouseDown(ButtonLeft);
        form1.updateSeeThroughMask();
        QVERIFY(sameArea(window->mask(), wholeShape(form1)));
        form1.Check1_Click();
        form1.updateSeeThroughMask();
        QVERIFY(sameArea(window->mask(), wholeShape(form1)));
        form1.Check2_Click();
        form1.updateSeeThroughMask();
        QVERIFY(sameArea(window->mask(), wholeShape(form1)));
    }

    // Hidden in the tray the clock works out no shape; shown again it has the shape of what it shows by then.
    void aClockShownAgainHasTheShapeOfItsNewTexts()
    {
        ClockFixture clock;
        startOnScreen(clock, typicalSettingsLines());
        Form1& form1 = clock.form1();
        const QRegion before = form1.windowHandle()->mask();
        form1.hide();
        clock.fake.advance(3600 + 61);
        form1.Timer1_Timer();
        form1.updateSeeThroughMask();
        QCOMPARE(form1.windowHandle()->mask(), before);
        form1.show();
        QVERIFY(sameArea(form1.windowHandle()->mask(), wholeShape(form1)));
        QVERIFY(!sameArea(before, wholeShape(form1)));
    }
};

QTEST_MAIN(SeeThroughTest)
#include "see_through_test.moc"
