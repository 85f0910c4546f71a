/*
 * Tests the alarm window against a model fixture: its fixed design size and child geometry in
 * twips, its centring, its caption for a rung or a missed alarm, and how OK or the close box ends
 * alarm mode. RungAlarm builds the state just after an alarm rings, with the window opened through
 * SingleWindow; other tests make the window directly on a fresh fixture. Deferred deletes are
 * flushed by hand before a window's deletion is checked.
 */
#include "alarm/alarm_window.h"
#include "clock/model_fixture.h"
#include "support/visible_texts.h"
#include "ui/single_window.h"
#include "ui/twips.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

const QDate day(2024, 5, 1);

AlarmChoice alarmAt(const QString& hour, const QString& minute, const QString& second)
{
    AlarmChoice choice;
    choice.mode = ClockMode::Alarm;
    choice.date = day;
    choice.hour = hour;
    choice.minute = minute;
    choice.second = second;
    choice.message = QStringLiteral("wake up");
    return choice;
}

// The model at the moment an alarm has just rung, with its window open as the app opens it.
struct RungAlarm {
    ModelFixture f;
    // The window is made by this factory, only when show() first needs it; show() returns the
    // window, so the constructor can put the message on it.
    SingleWindow<AlarmWindow> window{[this] { return new AlarmWindow(f.model); }};

    RungAlarm()
    {
        f.start();
        // An alarm one second after the fixture's start, so the single advance that follows makes
        // it ring.
        f.model.acceptSettings(alarmAt(QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("01")));
        f.advance(1);
        window.show()->showMessage(QStringLiteral("wake up"), false);
    }

    // Closed windows go by deleteLater; this delivers those posted deletes without running an
    // event loop, so a QPointer can then be checked for null.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

class AlarmWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTopWithoutTakingTheFocus()
    {
        RungAlarm alarm;
        AlarmWindow* window = alarm.window.get();
        QCOMPARE(alarm.f.raised, 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("　設定日時になりました。"));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
        // Equal minimum and maximum sizes: the window cannot be resized away from its design size.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->size(), QSize(px(4290), px(1890)));
        auto* messageView = window->findChild<QPlainTextEdit*>(QStringLiteral("messageView_"));
        auto* okButton = window->findChild<QPushButton*>(QStringLiteral("okButton_"));
        QVERIFY(messageView && okButton);
        QCOMPARE(messageView->toPlainText(), QStringLiteral("wake up"));
        QCOMPARE(okButton->text(), QStringLiteral("O K"));
    }

    void itShowsItsTextsAtItsDesignSize()
    {
        ModelFixture f;
        AlarmWindow window(f.model);
        window.show();
        // unlikeDesign returns an empty string when the visible texts match the list given.
        QCOMPARE(
            unlikeDesign(window, {QStringLiteral("caption: 　設定日時になりました。"), QStringLiteral("button: O K")}),
            QString());
        // The client area, whatever frame the window manager adds.
        QCOMPARE(window.geometry().size(), QSize(px(4290), px(1890)));
        // Child geometries are in twips, relative to the window's client area.
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("okButton_"))->geometry(),
                 twipsRect(1380, 1440, 1455, 375));
        QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("messageView_"))->geometry(),
                 twipsRect(60, 60, 4155, 1335));
    }

    void centredOnTheAreaItIsGiven()
    {
        ModelFixture f;
        AlarmWindow window(f.model);
        const QRect secondScreen(1920, 0, 1280, 1024);
        window.centreOn(secondScreen);
        // QRect's right and bottom are inclusive, so the centre of (1920, 0, 1280, 1024) is (2559,
        // 511); the window's centre must land on exactly that point.
        QCOMPARE(window.geometry().center(), secondScreen.center());
    }

    void theCaptionSaysWhenTheMomentPassedUnseen_data()
    {
        // Each showing's missedWhileAway, in order; the window shows the last message given.
        QTest::addColumn<QList<bool>>("showings");
        QTest::addColumn<QString>("caption");
        QTest::newRow("rang") << QList<bool>{false} << QStringLiteral("　設定日時になりました。");
        QTest::newRow("passed while away") << QList<bool>{true} << QStringLiteral(" 設定した日時が過ぎました...");
        // The window is not opened afresh for a second alarm: only its message changes.
        QTest::newRow("passed while away, then rang")
            << QList<bool>{true, false} << QStringLiteral(" 設定した日時が過ぎました...");
    }
    void theCaptionSaysWhenTheMomentPassedUnseen()
    {
        QFETCH(QList<bool>, showings);
        QFETCH(QString, caption);
        ModelFixture f;
        AlarmWindow window(f.model);
        QString message;
        for (const bool missedWhileAway : showings) {
            // Each showing gets a different text: the first is "message 0", and the second, from
            // that text's nine characters, is "message 9"; the check then proves the last one is
            // shown.
            message = QStringLiteral("message %1").arg(message.size());
            window.showMessage(message, missedWhileAway);
        }
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("messageView_"))->toPlainText(), message);
    }

    void okAndTheCloseBoxBothEndAlarmMode_data()
    {
        QTest::addColumn<bool>("byOk");
        QTest::newRow("O K") << true;
        QTest::newRow("close box") << false;
    }
    void okAndTheCloseBoxBothEndAlarmMode()
    {
        QFETCH(bool, byOk);
        RungAlarm alarm;
        ClockModel& model = alarm.f.model;
        QCOMPARE(model.settings().clockMode, ClockMode::Alarm);
        QCOMPARE(model.face(), Face::Alarm);
        // Held as a QPointer so the window's deletion after closing can be seen.
        QPointer<AlarmWindow> window = alarm.window.get();
        if (byOk)
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("okButton_")), Qt::LeftButton);
        else
            window->close();

        // Both ways of closing must leave alarm mode entirely: settings, face, alarm state and the
        // model's record of an open window.
        QCOMPARE(model.settings().clockMode, ClockMode::Clock);
        QCOMPARE(model.face(), Face::Clock);
        QCOMPARE(model.alarmState(), AlarmState::None);
        QVERIFY(!model.isAlarmWindowOpen());
        RungAlarm::flushDeletes();
        QVERIFY(window.isNull());
    }

    void eachShowingIsAcknowledgedOnce_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        // A window that never reached the screen gets a close event at every close.
        QTest::newRow("never shown") << false;
    }
    void eachShowingIsAcknowledgedOnce()
    {
        QFETCH(bool, shown);
        ModelFixture f;
        f.start();
        f.model.acceptSettings(alarmAt(QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("01")));
        f.advance(1);
        AlarmWindow window(f.model);
        // A window that was never shown gets a close event on each close, so the model must count
        // the acknowledgement only once.
        window.setVisible(shown);
        window.close();
        QCOMPARE(f.model.alarmState(), AlarmState::None);

        // The app may close a window the user already closed: the alarm set since keeps running.
        f.model.acceptSettings(alarmAt(QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("03")));
        // The same window closed a second time, after a new alarm was accepted: that alarm must
        // keep counting down.
        window.close();
        QCOMPARE(f.model.alarmState(), AlarmState::CountingDown);

        // Shown again for the new alarm, its close ends that one.
        f.advance(2);
        QCOMPARE(f.model.alarmState(), AlarmState::Raised);
        // Shown again, the window's next close acknowledges the raised alarm and returns the clock
        // to clock mode.
        window.show();
        window.close();
        QCOMPARE(f.model.alarmState(), AlarmState::None);
        QCOMPARE(f.model.settings().clockMode, ClockMode::Clock);
    }
};

QTEST_MAIN(AlarmWindowTest)
#include "alarm_window_test.moc"
