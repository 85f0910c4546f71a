/*
 * Tests how each label on the clock's two faces answers each mouse button, that a second press
 * closes the window the first opened, and the order of steps into and out of the notification
 * area. SnapshotPlatform swaps in SnapshotTray, which logs at each show, tool tip and hide call
 * whether the clock window was visible and what progress the startup window showed, so TrayClock
 * can check what was on screen at each step. Other tests drive a ClockFixture. Mouse events go
 * straight to the widget, so labels on the face that is out of view still get them.
 */
#include "alarm/calendar_window.h"
#include "clock/clock_fixture.h"
#include "clock/startup_window.h"
#include "desktop/about_window.h"
#include "desktop/panel_menu.h"
#include "dialogs/settings_dialog.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// A notification area that notes, at each call, what the rest of the program looked like at that moment.
class SnapshotTray : public FakeTrayIcon
{
public:
    // Set by TrayClock once the app exists; every logged call appends its result after the call's
    // own text.
    std::function<QString()> state;
    QStringList log;

    void show(const QString& path, const QString& text) override
    {
        // The base is called first so the fake's recorded fields are up to date before the line is
        // logged.
        FakeTrayIcon::show(path, text);
        log << QStringLiteral("show[") + text + QStringLiteral("] ") + state();
    }
    void setToolTip(const QString& text) override
    {
        FakeTrayIcon::setToolTip(text);
        log << QStringLiteral("tip[") + text + QStringLiteral("] ") + state();
    }
    void hide() override
    {
        FakeTrayIcon::hide();
        log << QStringLiteral("hide ") + state();
    }
};

class SnapshotPlatform : public FakePlatform
{
public:
    SnapshotTray snapshotTray;
    // The app reaches the tray through this override, so all of its tray calls land in the logging
    // fake.
    TrayIconBackend& trayIcon() override { return snapshotTray; }
};

// The progress the window shown during the move into the tray has reached, or "none" while there is none.
QString progressShown()
{
    // Only a visible StartupWindow counts; it is expected to hold a progressBar_ child.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<StartupWindow*>(widget) && widget->isVisible())
            return QString::number(widget->findChild<QProgressBar*>(QStringLiteral("progressBar_"))->value());
    }
    return QStringLiteral("none");
}

// The clock on a platform whose tray remembers the order of things.
struct TrayClock {
    SnapshotPlatform fake;
    std::unique_ptr<ClockApplication> app;

    // Settings are written before the app is built so it reads them, and the hook is attached
    // before start() so calls made while starting are logged too.
    explicit TrayClock(const QStringList& lines)
    {
        fake.writeSettings(settingsFileBytes(lines));
        app = std::make_unique<ClockApplication>(fake);
        fake.snapshotTray.state = [this] { return state(); };
        app->start();
    }
    // The hook captures this, so it is cleared as soon as the clock is torn down.
    ~TrayClock() { fake.snapshotTray.state = nullptr; }

    QString state()
    {
        // Until start has finished, the clock counts as hidden, and clockWindow() is never asked.
        const bool shown = app->isStarted() && app->clockWindow().isVisible();
        return QStringLiteral("clock=%1 progress=%2")
            .arg(shown ? QStringLiteral("shown") : QStringLiteral("hidden"), progressShown());
    }
};

// An alarm set later than the fixture's current time, so it is still pending and the tray tip
// shows the time left.
QStringList futureAlarm()
{
    return alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"), QStringLiteral("00"),
                              QStringLiteral("00"));
}

QPoint middleOf(const QWidget* widget)
{
    return widget->rect().center();
}

void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPoint local = middleOf(widget);
    // sendEvent delivers the event right away to this widget, with no hit test, so it arrives even
    // when the widget cannot be seen.
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press and release in the middle of a face label, delivered to it even on the face that is out of view.
void click(QWidget* widget, Qt::MouseButton button)
{
    sendMouse(widget, QEvent::MouseButtonPress, button, button);
    // The release names the button but reports none held, as a real release does.
    sendMouse(widget, QEvent::MouseButtonRelease, button, Qt::NoButton);
}

QWidget* faceWidget(ClockFixture& clock, const char* name)
{
    // A missing label stops the whole run, because the test would otherwise dereference null.
    QWidget* widget = clock.child<QWidget>(QLatin1String(name));
    if (!widget)
        qFatal("the clock window has no %s", name);
    return widget;
}

} // namespace

// Registered so TrayTip can serve as a column in the data table.
Q_DECLARE_METATYPE(tidewisp::TrayTip)

class FaceButtonsTest : public QObject
{
    Q_OBJECT
private slots:
    void eachLabelAnswersOnlyItsButtons_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("outcome");
        // Each row gives a label's outcome for the left and right buttons; the middle button
        // always does nothing.
        const struct {
            const char* label;
            const char* left;
            const char* right;
        } table[] = {
            {"colourButton_", "colour", "tray"},         {"alarmFaceColourButton_", "colour", "tray"},
            {"settingsButton_", "settings", "about"},    {"alarmFaceSettingsButton_", "settings", "about"},
            {"exitButton_", "exit question", "nothing"}, {"alarmFaceExitButton_", "exit question", "nothing"},
            {"timeLabel_", "drag", "nothing"},           {"countdownLabel_", "drag", "nothing"},
            {"dateLabel_", "calendar", "nothing"},       {"alarmFaceDateLabel_", "calendar", "nothing"},
        };
        for (const auto& row : table) {
            const QString name = QString::fromLatin1(row.label);
            QTest::addRow("%s left", row.label) << name << int(Qt::LeftButton) << QString::fromLatin1(row.left);
            QTest::addRow("%s right", row.label) << name << int(Qt::RightButton) << QString::fromLatin1(row.right);
            QTest::addRow("%s middle", row.label) << name << int(Qt::MiddleButton) << QStringLiteral("nothing");
        }
    }
    void eachLabelAnswersOnlyItsButtons()
    {
        QFETCH(QString, label);
        QFETCH(int, button);
        QFETCH(QString, outcome);

        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        ClockWindow& window = clock.window();
        QWidget* target = clock.child<QWidget>(label);
        QVERIFY(target);
        // Answering No keeps the clock running, which the check on endedWith at the end relies on.
        if (outcome == QStringLiteral("exit question"))
            clock.fake.answerNext(MessageAnswer::No);

        const QString colourBefore = clock.model().settings().colourIndex;
        const QPoint positionBefore = window.pos();
        const auto pressed = static_cast<Qt::MouseButton>(button);
        const QPoint pressAt = target->mapToGlobal(middleOf(target));
        // By the time a busy clock handles the press the pointer has already moved on: the drag must still follow
        // the mouse from where the press was.
        QCursor::setPos(pressAt + QPoint(5, 5));
        // The press is at the label's centre while the cursor already sits 5, 5 away; it then
        // moves to 30, 20. A drag measured from the press moves the window by exactly 30, 20,
        // while one measured from the cursor at press time would move it by only 25, 15, which
        // counts as moved wrongly.
        sendMouse(target, QEvent::MouseButtonPress, pressed, pressed);
        // The pointer moves on with the button held, as in a drag.
        QCursor::setPos(pressAt + QPoint(30, 20));
        sendMouse(target, QEvent::MouseMove, Qt::NoButton, pressed);
        sendMouse(target, QEvent::MouseButtonRelease, pressed, Qt::NoButton);

        QStringList seen;
        if (clock.model().settings().colourIndex != colourBefore)
            seen << QStringLiteral("colour");
        if (clock.fake.tray.shown || clock.model().inTray())
            seen << QStringLiteral("tray");
        if (clock.app->settingsDialog().isVisible())
            seen << QStringLiteral("settings");
        if (clock.app->aboutWindow().isVisible())
            seen << QStringLiteral("about");
        if (clock.app->calendarWindow().isVisible())
            seen << QStringLiteral("calendar");
        if (!clock.fake.boxes.isEmpty())
            seen << QStringLiteral("exit question");
        if (window.pos() == positionBefore + QPoint(30, 20))
            seen << QStringLiteral("drag");
        else if (window.pos() != positionBefore)
            seen << QStringLiteral("moved wrongly");
        if (seen.isEmpty())
            seen << QStringLiteral("nothing");
        // Exactly one outcome is allowed, so a label that does two things fails as well.
        QCOMPARE(seen, QStringList{outcome});
        QVERIFY(clock.fake.endedWith.isEmpty());
    }

    void aSecondPressClosesWhatTheFirstOpened()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        auto& settings = clock.app->settingsDialog();
        auto& about = clock.app->aboutWindow();
        auto& calendar = clock.app->calendarWindow();

        // The two faces each have a settings button, and pressing either one closes what the other
        // opened.
        click(faceWidget(clock, "settingsButton_"), Qt::LeftButton);
        QVERIFY(settings.isVisible());
        click(faceWidget(clock, "alarmFaceSettingsButton_"), Qt::LeftButton);
        // Deferred deletions are run first so that a closed window is really gone before isOpen()
        // is asked.
        ClockFixture::flushDeletes();
        QVERIFY(!settings.isOpen());
        click(faceWidget(clock, "settingsButton_"), Qt::LeftButton);
        QVERIFY(settings.isVisible());

        click(faceWidget(clock, "alarmFaceSettingsButton_"), Qt::RightButton);
        QVERIFY(about.isVisible());
        click(faceWidget(clock, "settingsButton_"), Qt::RightButton);
        ClockFixture::flushDeletes();
        QVERIFY(!about.isOpen());

        click(faceWidget(clock, "dateLabel_"), Qt::LeftButton);
        QVERIFY(calendar.isVisible());
        click(faceWidget(clock, "alarmFaceDateLabel_"), Qt::LeftButton);
        ClockFixture::flushDeletes();
        QVERIFY(!calendar.isOpen());
        // Each button closes only its own window.
        QVERIFY(settings.isVisible());
    }

    // The icon is up before the clock goes, and the clock is back before the icon goes: at no moment is the clock
    // out of the user's reach.
    void theTrayAndBackGoInOrder_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<TrayTip>("tipSource");
        QTest::addColumn<QString>("tip");
        QTest::newRow("no alarm: the date")
            << typicalSettingsLines() << TrayTip::Date << QStringLiteral("2024/05/01 Wed");
        QTest::newRow("pending alarm: the time left")
            << futureAlarm() << TrayTip::TimeLeft << QStringLiteral("設定日時まで　あと 1d 1h 0m 0sです。");
    }
    void theTrayAndBackGoInOrder()
    {
        QFETCH(QStringList, settings);
        QFETCH(TrayTip, tipSource);
        QFETCH(QString, tip);
        TrayClock clock(settings);
        ClockWindow& window = clock.app->clockWindow();
        const AlarmState alarm = clock.app->model().alarmState();
        const QPoint place = window.pos();

        click(window.findChild<QWidget*>(QStringLiteral("colourButton_")), Qt::RightButton);
        // While the icon is shown and its tip is set, the clock is still visible and the progress
        // stands at 35.
        const QString during = QStringLiteral("clock=shown progress=35");
        QCOMPARE(clock.fake.snapshotTray.log.mid(0, 2),
                 (QStringList{QStringLiteral("show[    Tidewisp running] ") + during,
                              QStringLiteral("tip[Tidewisp] ") + during}));
        QCOMPARE(clock.fake.snapshotTray.iconPath, clock.fake.dataFilePath(QStringLiteral("sss.ico")));
        QCOMPARE(clock.state(), QStringLiteral("clock=hidden progress=none"));
        QVERIFY(clock.app->model().inTray());
        QCOMPARE(clock.app->model().trayTipSource(), tipSource);
        QCOMPARE(clock.fake.snapshotTray.toolTip, tip);
        // The clock and the countdown go on in the tray.
        QVERIFY(clock.app->model().isClockTicking());
        QCOMPARE(clock.app->model().alarmState(), alarm);

        clock.fake.snapshotTray.log.clear();
        clock.fake.snapshotTray.press(ButtonLeft);
        // When the icon is hidden the clock is already visible again and the progress window has
        // gone.
        QCOMPARE(clock.fake.snapshotTray.log, QStringList{QStringLiteral("hide clock=shown progress=none")});
        QVERIFY(!clock.app->model().inTray());
        QCOMPARE(window.pos(), place);
    }

    void theTrayIconsRightButtonOpensTheMenuAndKeepsTheClockHidden()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        ClockWindow& window = clock.window();
        click(faceWidget(clock, "alarmFaceColourButton_"), Qt::RightButton);
        // The right button opens the panel menu instead of bringing the clock back.
        clock.fake.tray.press(ButtonRight);
        QVERIFY(clock.app->panelMenu().isVisible());
        QVERIFY(!window.isVisible());
        QVERIFY(clock.model().inTray());
        QCOMPARE(clock.model().trayTipSource(), TrayTip::Date);
        // Nothing but the two buttons reaches the clock.
        const QStringList calls = clock.fake.tray.calls;
        QVERIFY(!calls.contains(QStringLiteral("hide")));
        // A button the clock does not handle: it leaves the clock hidden and adds no tray calls.
        clock.fake.tray.press(4);
        QVERIFY(!window.isVisible());
        QVERIFY(clock.model().inTray());
        QCOMPARE(clock.fake.tray.calls, calls);
    }

    void withoutANotificationAreaTheClockStaysAndSaysWhy()
    {
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        clock.fake.tray.available = false;
        // The answer is queued before the click that brings up the box.
        clock.fake.answerNext(MessageAnswer::Ok);
        click(faceWidget(clock, "colourButton_"), Qt::RightButton);
        QCOMPARE(clock.fake.boxes.size(), 1);
        QVERIFY(clock.fake.boxes[0].text.contains(QStringLiteral("通知領域")));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("Tidewisp"));
        QCOMPARE(clock.fake.boxes[0].buttons, MessageButtons::Ok);
        QVERIFY(clock.window().isVisible());
        QVERIFY(!clock.model().inTray());
        // No progress window appears when the move into the tray is refused.
        QCOMPARE(progressShown(), QStringLiteral("none"));
        QVERIFY(clock.fake.tray.calls.isEmpty());
    }
};

QTEST_MAIN(FaceButtonsTest)
#include "face_buttons_test.moc"
