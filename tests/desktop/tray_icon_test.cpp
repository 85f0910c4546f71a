/*
 * Checks that TrayIcon mirrors the clock model onto a notification-area backend. The icon is shown
 * with tooltips while the model is in the tray, hidden when it leaves, and silent otherwise.
 * RecordingTray logs each show, tip and hide before passing it to FakeTrayIcon, so tests compare
 * the exact call sequence as well as the fake's final state. Presses and menu indexes from the
 * backend travel the other way and become TrayIcon signals. The icon's callbacks on the backend
 * must be gone once the icon is destroyed.
 */
#include "clock/model_fixture.h"
#include "desktop/tray_icon.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// Matches the start day that the expected date tips assume.
const QDate day(2024, 5, 1);

// A notification area that records every call with its texts.
class RecordingTray : public FakeTrayIcon
{
public:
    QStringList log;
    // Each override logs first and then forwards, so the base class's shown, iconPath and toolTip
    // stay in step with the log.
    void show(const QString& path, const QString& text) override
    {
        log << QStringLiteral("show ") + path + QStringLiteral(" | ") + text;
        FakeTrayIcon::show(path, text);
    }
    void setToolTip(const QString& text) override
    {
        log << QStringLiteral("tip ") + text;
        FakeTrayIcon::setToolTip(text);
    }
    void hide() override
    {
        log << QStringLiteral("hide");
        FakeTrayIcon::hide();
    }
};

// Hour, minute and second stay strings, so tests pass them as written, such as 9, 00, 02.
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

struct TrayFixture {
    ModelFixture f;
    RecordingTray backend;
    // Declared after f and backend so it is built from them and destroyed before them;
    // icon.reset() can drop it early while both live on.
    std::unique_ptr<TrayIcon> icon = std::make_unique<TrayIcon>(backend, f.model, f.platform);
    QString iconPath() const { return f.platform.dataFilePath(QStringLiteral("sss.ico")); }
};

using Step = std::function<void(TrayFixture&)>;

} // namespace

// Lets std::function steps be stored in a QTest data column.
Q_DECLARE_METATYPE(Step)

class TrayIconTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row starts the clock at 9:00:00 on 2024/05/01, runs its steps with the icon watching, and lists what the
    // notification area was asked to do (the path stands for the icon file below the program folder).
    void theIconFollowsTheModel_data()
    {
        QTest::addColumn<Step>("steps");
        QTest::addColumn<QStringList>("calls");
        const QString shown = QStringLiteral("show sss.ico |     Tidewisp running");
        const QString title = QStringLiteral("tip Tidewisp");
        const QString date = QStringLiteral("tip 2024/05/01 Wed");

        QTest::newRow("nothing happens outside the tray") << Step([](TrayFixture& t) {
            // The alarm falls due at 9:00:02 after two one-second steps, yet outside the tray no
            // call reaches the backend.
            t.f.model.acceptSettings(alarmAt(QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("02")));
            t.f.advance(1);
            t.f.advance(1);
        }) << QStringList{};
        QTest::newRow("into the tray: icon, title, then the date")
            << Step([](TrayFixture& t) { t.f.model.enterTray(); }) << QStringList{shown, title, date};
        QTest::newRow("a tick that leaves the date alone asks nothing more") << Step([](TrayFixture& t) {
            t.f.model.enterTray();
            t.f.advance(1);
        }) << QStringList{shown, title, date};
        QTest::newRow("the date changes at midnight") << Step([](TrayFixture& t) {
            t.f.model.enterTray();
            // Jumping to midnight of the next day changes the date, so one more tip follows.
            t.f.tickAt(QDateTime(day.addDays(1), QTime(0, 0, 0)));
        }) << QStringList{shown, title, date, QStringLiteral("tip 2024/05/02 Thu")};
        QTest::newRow("a countdown in the tray: the tip follows the time left")
            << Step([](TrayFixture& t) {
                   // Alarm ten seconds after the 9:00:00 start: entering shows 10s left and one
                   // second later 9s, with the title tip still between show and the countdown.
                   t.f.model.acceptSettings(alarmAt(QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("10")));
                   t.f.model.enterTray();
                   t.f.advance(1);
               })
            << QStringList{shown, title, QStringLiteral("tip 設定日時まで　あと 0d 0h 0m 10sです。"),
                           QStringLiteral("tip 設定日時まで　あと 0d 0h 0m 9sです。")};
        QTest::newRow("the alarm rings in the tray: the tip turns to the date") << Step([](TrayFixture& t) {
            // With one second left, the next tick reaches the alarm and the tip falls back to the
            // date.
            t.f.model.acceptSettings(alarmAt(QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("01")));
            t.f.model.enterTray();
            t.f.advance(1);
        }) << QStringList{shown, title, QStringLiteral("tip 設定日時まで　あと 0d 0h 0m 1sです。"), date};
        QTest::newRow("out of the tray: hidden, and no tip after") << Step([](TrayFixture& t) {
            t.f.model.enterTray();
            t.f.model.leaveTray();
            // These ticks, including a date change, add nothing after hide.
            t.f.advance(1);
            t.f.tickAt(QDateTime(day.addDays(1), QTime(0, 0, 0)));
        }) << QStringList{shown, title, date, QStringLiteral("hide")};
        QTest::newRow("in again: shown afresh with the title first") << Step([](TrayFixture& t) {
            t.f.model.enterTray();
            t.f.model.leaveTray();
            t.f.model.enterTray();
        }) << QStringList{shown, title, date, QStringLiteral("hide"), shown, title, date};
    }
    void theIconFollowsTheModel()
    {
        QFETCH(Step, steps);
        QFETCH(QStringList, calls);
        TrayFixture t;
        t.f.start();
        steps(t);
        QStringList log = t.backend.log;
        // The icon path depends on the platform's folder, so it is reduced to the bare file name
        // before comparing.
        log.replaceInStrings(t.iconPath(), QStringLiteral("sss.ico"));
        QCOMPARE(log, calls);
    }

    void anIconMadeWhileInTheTrayShowsAtOnce()
    {
        ModelFixture f;
        f.start();
        f.model.enterTray();
        RecordingTray backend;
        // No tray change happens after construction, so the icon must show itself from the model's
        // current state.
        TrayIcon icon(backend, f.model, f.platform);
        QVERIFY(backend.shown);
        QCOMPARE(backend.iconPath, f.platform.dataFilePath(QStringLiteral("sss.ico")));
        QCOMPARE(backend.toolTip, QStringLiteral("2024/05/01 Wed"));
    }

    void pressesMapToTheirButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // Only 1 and 2 raise a signal, left and right respectively; 4 and 0 raise none.
        QTest::newRow("left") << 1 << 1 << 0;
        QTest::newRow("right") << 2 << 0 << 1;
        QTest::newRow("middle") << 4 << 0 << 0;
        QTest::newRow("none") << 0 << 0 << 0;
    }
    void pressesMapToTheirButtons()
    {
        QFETCH(int, button);
        QFETCH(int, left);
        QFETCH(int, right);
        TrayFixture t;
        t.f.start();
        t.f.model.enterTray();
        QSignalSpy leftClicks(t.icon.get(), &TrayIcon::leftClicked);
        QSignalSpy rightClicks(t.icon.get(), &TrayIcon::rightClicked);
        t.backend.press(button);
        QCOMPARE(leftClicks.size(), left);
        QCOMPARE(rightClicks.size(), right);
        // A press changes nothing by itself: the app decides what it means.
        QVERIFY(t.f.model.inTray());
        QVERIFY(t.backend.shown);
    }

    void aDeletedIconHearsNoMorePresses()
    {
        TrayFixture t;
        // Destroying the icon must clear both callbacks it set on the backend.
        t.icon.reset();
        QVERIFY(!t.backend.onMouse);
        // These run after the callbacks are cleared, so nothing is listening.
        t.backend.press(1);
        QVERIFY(!t.backend.onMenuChoice);
        t.backend.choose(0);
    }

    // The desktop's menu for the icon holds the panel menu's entries, and gives back the index of the one chosen.
    void theDesktopsMenuHasThePanelMenusEntries()
    {
        TrayFixture t;
        QCOMPARE(t.backend.menuEntries,
                 (QStringList{QStringLiteral("パネル表示"), QStringLiteral("詳細設定"), QStringLiteral("アプリ情報"),
                              QStringLiteral("ヘルプドキュメント"), QStringLiteral("閉じる")}));
        QList<PanelChoice> chosen;
        connect(t.icon.get(), &TrayIcon::menuChosen, this, [&](PanelChoice choice) { chosen << choice; });
        // Indexes the desktop should never send are dropped: there is no entry for them.
        for (int index : {4, 0, 3, 1, 2, -1, 5})
            t.backend.choose(index);
        // Indexes 0 to 4 map to the entries in menu order. The shuffled loop shows the mapping
        // goes by index, not arrival, and -1 and 5 give nothing.
        QCOMPARE(chosen, (QList<PanelChoice>{PanelChoice::Quit, PanelChoice::ShowClock, PanelChoice::Help,
                                             PanelChoice::Settings, PanelChoice::About}));
        // Choosing changes nothing by itself: the app decides what it means.
        QVERIFY(t.backend.log.isEmpty());
    }

    void availabilityIsTheDesktops()
    {
        TrayFixture t;
        // Read from the backend on each call: flipping available after construction changes the
        // answer.
        QVERIFY(t.icon->isAvailable());
        t.backend.available = false;
        QVERIFY(!t.icon->isAvailable());
    }
};

// Runs every slot under a QApplication.
QTEST_MAIN(TrayIconTest)
#include "tray_icon_test.moc"
