/*
 * Checks that the desktop's tray menu and the clock's own panel menu window list the same five
 * entries in the same order, and that each entry has the same visible effect whichever menu it is
 * chosen from. TrayedClock starts the clock with typical settings and moves it to the tray, the
 * only place both menus can be reached. openPanelWindow right-presses the icon and returns the
 * window's entries from top to bottom. outcome flushes pending deletions and turns every visible
 * effect into a list of short strings. The data-driven test runs each case once through each menu
 * and compares that list.
 */
#include "clock/clock_fixture.h"
#include "desktop/about_window.h"
#include "desktop/menu_entry.h"
#include "desktop/panel_menu.h"
#include "dialogs/settings_dialog.h"

#include <QDir>
#include <QTest>

#include <algorithm>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// Text of the box the last entry raises; outcome() reports each box as "box " followed by its
// text.
const QString exitQuestion = QStringLiteral("終了してもよろしいですか？");
// Box text expected when the help entry is chosen before any help document has been written.
const QString noHelpDocument = QStringLiteral("Helpview error (no html)");

// The clock in the tray, where both menus are reachable.
struct TrayedClock : ClockFixture {
    TrayedClock()
    {
        // A constructor cannot return through QVERIFY, so a failed start aborts the whole test
        // run.
        if (!startWith(typicalSettingsLines()))
            qFatal("the clock did not start");
        // Both menus are only reachable from the tray, so every test starts there.
        model().enterTray();
    }

    void writeHelpDocument() const
    {
        // QVERIFY returns from this void method on failure, so the file is simply not written and
        // the later outcome comparison is what reports it.
        QVERIFY(QDir(fake.programFolder()).mkpath(QStringLiteral("twhlp")));
        QFile file(fake.dataFilePath(QStringLiteral("twhlp/index.htm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // outcome() reports opened files relative to the program folder, so the help rows expect
        // "opened twhlp/index.htm".
        file.write("<html></html>");
    }

    // Our own panel menu window, opened by the icon's right button; its entries top to bottom.
    QList<MenuEntry*> openPanelWindow()
    {
        // The right button opens the panel window; if no menu results, the empty list makes
        // value(index) in the test return null.
        fake.tray.press(ButtonRight);
        PanelMenu* menu = app->panelMenu().get();
        if (!menu)
            return {};
        QList<MenuEntry*> entries = menu->findChildren<MenuEntry*>();
        // findChildren gives no screen order, so the entries are sorted by y to read them top to
        // bottom as the user sees them.
        std::sort(entries.begin(), entries.end(), [](MenuEntry* a, MenuEntry* b) { return a->y() < b->y(); });
        return entries;
    }

    // What the user can see after a choice.
    QStringList outcome()
    {
        // Pending deletions are flushed first so that windows a choice has closed are gone before
        // their visibility is read.
        flushDeletes();
        QStringList seen;
        // Only "out of the tray and window shown" counts as a full return. Any other mix of tray
        // state, window visibility and icon shown counts as half out. A clock still fully in the
        // tray with its icon shown adds nothing.
        if (!model().inTray() && window().isVisible())
            seen << QStringLiteral("clock back");
        else if (!model().inTray() || window().isVisible() || !fake.tray.shown)
            seen << QStringLiteral("half out of the tray");
        if (app->settingsDialog().isVisible())
            seen << QStringLiteral("settings");
        if (app->aboutWindow().isVisible())
            seen << QStringLiteral("about");
        for (const QUrl& url : std::as_const(fake.openedUrls))
            seen << QStringLiteral("opened ") + QDir(fake.programFolder()).relativeFilePath(url.toLocalFile());
        for (const RecordedBox& box : std::as_const(fake.boxes))
            seen << QStringLiteral("box ") + box.text;
        for (int status : std::as_const(fake.endedWith))
            seen << QStringLiteral("ended ") + QString::number(status);
        // A choice must also close the panel window, so a window still open shows up in the list
        // and the comparison fails.
        if (app->panelMenu().isOpen())
            seen << QStringLiteral("panel menu left open");
        return seen;
    }
};

} // namespace

// A StatusNotifier desktop draws the icon's menu itself from the entries the icon gives it. Each of its entries must do
// exactly what the same entry of our own panel menu window does.
class TrayMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void bothMenusOfferTheSameEntriesInTheSameOrder()
    {
        TrayedClock clock;
        QStringList inWindow;
        for (const MenuEntry* entry : clock.openPanelWindow())
            inWindow << entry->text();
        // The desktop's list is checked against the five literal entries first, then the window's
        // list against the desktop's, which ties both to one order.
        QCOMPARE(clock.fake.tray.menuEntries,
                 (QStringList{QStringLiteral("パネル表示"), QStringLiteral("詳細設定"), QStringLiteral("アプリ情報"),
                              QStringLiteral("ヘルプドキュメント"), QStringLiteral("閉じる")}));
        QCOMPARE(inWindow, clock.fake.tray.menuEntries);
    }

    void eachEntryDoesWhatItDoesInThePanelWindow_data()
    {
        // Seven cases are repeated for each way in, giving fourteen rows. index is the entry's
        // position from the top, and answer is queued for the single box the choice should raise.
        QTest::addColumn<bool>("throughDesktop");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("helpDocument");
        QTest::addColumn<QString>("answer"); // to the one box expected, if any
        QTest::addColumn<QStringList>("outcome");
        const QString box = QStringLiteral("box ");
        for (const bool desktop : {true, false}) {
            const char* way = desktop ? "desktop's menu" : "panel window";
            QTest::addRow("%s: パネル表示", way)
                << desktop << 0 << true << QString() << QStringList{QStringLiteral("clock back")};
            QTest::addRow("%s: 詳細設定", way)
                << desktop << 1 << true << QString() << QStringList{QStringLiteral("settings")};
            QTest::addRow("%s: アプリ情報", way)
                << desktop << 2 << true << QString() << QStringList{QStringLiteral("about")};
            QTest::addRow("%s: ヘルプドキュメント", way)
                << desktop << 3 << true << QString() << QStringList{QStringLiteral("opened twhlp/index.htm")};
            QTest::addRow("%s: ヘルプドキュメント, missing", way)
                << desktop << 3 << false << QStringLiteral("Ok") << QStringList{box + noHelpDocument};
            QTest::addRow("%s: 閉じる, No", way)
                << desktop << 4 << true << QStringLiteral("No") << QStringList{box + exitQuestion};
            // Yes to the exit question first shows the box, then ends the program with status 0.
            QTest::addRow("%s: 閉じる, Yes", way) << desktop << 4 << true << QStringLiteral("Yes")
                                                  << QStringList{box + exitQuestion, QStringLiteral("ended 0")};
        }
    }
    void eachEntryDoesWhatItDoesInThePanelWindow()
    {
        QFETCH(bool, throughDesktop);
        QFETCH(int, index);
        QFETCH(bool, helpDocument);
        QFETCH(QString, answer);
        QFETCH(QStringList, outcome);
        TrayedClock clock;
        if (helpDocument)
            clock.writeHelpDocument();
        // The answer is queued before the choice because the box appears during the click or press
        // itself.
        if (answer == QStringLiteral("Ok"))
            clock.fake.answerNext(MessageAnswer::Ok);
        else if (answer == QStringLiteral("No"))
            clock.fake.answerNext(MessageAnswer::No);
        else if (answer == QStringLiteral("Yes"))
            clock.fake.answerNext(MessageAnswer::Yes);

        if (throughDesktop) {
            clock.fake.tray.choose(index);
        } else {
            // value() returns null for an index past the end, and QVERIFY then stops the row.
            MenuEntry* entry = clock.openPanelWindow().value(index);
            QVERIFY(entry);
            // 閉じる asks on the press itself.
            if (index == 4)
                QTest::mousePress(entry, Qt::LeftButton);
            else
                QTest::mouseClick(entry, Qt::LeftButton);
        }
        // Both ways in must produce the same list, row by row.
        QCOMPARE(clock.outcome(), outcome);
    }
};

QTEST_MAIN(TrayMenuTest)
#include "tray_menu_test.moc"
