/*
 * Drives the tray's panel menu through a fake platform and checks its placement, captions, hover
 * highlight, what each entry reports, and the ways it closes. MenuFixture keeps the menu in a
 * SingleWindow slot and finds its children by object name. closed() flushes posted deferred
 * deletions before asking the slot, so a menu whose deletion is still pending counts as gone.
 * Handlers on the chosen signal stand in for the app. The fake's whileBoxIsUp hook fires every
 * auto-close while a message box is pending, to show the menu survives it.
 */
#include "desktop/menu_entry.h"
#include "desktop/panel_menu.h"
#include "support/fake_platform.h"
#include "support/visible_texts.h"
#include "ui/single_window.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// The highlight background; highlighted() expects it paired with a white foreground.
const QColor grey(0x80, 0x80, 0x80);

// Object names of the five entries in caption order, matching the captions compared in the first
// test; highlighted() walks them in this order.
const QStringList entryNames{QStringLiteral("showClockEntry_"), QStringLiteral("settingsEntry_"),
                             QStringLiteral("aboutEntry_"), QStringLiteral("helpEntry_"), QStringLiteral("quitEntry_")};

// The menu as the tray's right button opens it: one at a time, discarded when closed.
struct MenuFixture {
    FakePlatform fake;
    // The lambda captures this, so each menu the slot builds is given the fixture's fake platform.
    SingleWindow<PanelMenu> slot{[this] { return new PanelMenu(fake); }};

    // Every test using the fixture starts with a menu already shown.
    MenuFixture() { slot.show(); }

    PanelMenu* menu() { return slot.get(); }
    MenuEntry* entry(const QString& name) { return menu()->findChild<MenuEntry*>(name); }
    QWidget* title() { return menu()->findChild<QWidget*>(QStringLiteral("titleStrip_")); }
    QTimer* autoCloseTimer() { return menu()->findChild<QTimer*>(QStringLiteral("autoCloseTimer_")); }
    bool closed()
    {
        // Deletion may still be posted when the menu closes; processing it first lets isOpen see
        // the final state.
        flushDeletes();
        return !slot.isOpen();
    }
    // Passing nullptr handles posted deferred deletions for every object, not just the menu.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The choices the menu reported, in order.
    QStringList choices;
    void recordChoices()
    {
        // The menu is the context object, so this connection goes away with the menu.
        QObject::connect(menu(), &PanelMenu::chosen, menu(), [this](PanelChoice choice) {
            switch (choice) {
            case PanelChoice::ShowClock:
                choices << QStringLiteral("show clock");
                break;
            case PanelChoice::Settings:
                choices << QStringLiteral("settings");
                break;
            case PanelChoice::About:
                choices << QStringLiteral("about");
                break;
            case PanelChoice::Help:
                choices << QStringLiteral("help");
                break;
            case PanelChoice::Quit:
                choices << QStringLiteral("quit");
                break;
            }
        });
    }

    // What the app does on 閉じる: asks, inside the emission.
    void askOnQuit()
    {
        // The box is raised within the chosen emission, so anything the fake does while the box is
        // up happens while the menu's handler is still on the stack.
        QObject::connect(menu(), &PanelMenu::chosen, menu(), [this](PanelChoice choice) {
            if (choice == PanelChoice::Quit)
                fake.messageBox(QStringLiteral("終了してもよろしいですか？"), QStringLiteral("Tidewisp"),
                                MessageButtons::YesNo, MessageIcon::None);
        });
    }

    // Everything that closes an idle menu, all at once, as could happen while a box of ours is up.
    void tryEveryAutoClose()
    {
        PanelMenu* m = menu();
        // A bare ActivationChange, a FocusOut for an active-window change, and the timer's timeout
        // emitted directly cover the three auto-close paths without waiting nine seconds.
        QEvent deactivated(QEvent::ActivationChange);
        QApplication::sendEvent(m, &deactivated);
        QFocusEvent focusLost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(m, &focusLost);
        QMetaObject::invokeMethod(autoCloseTimer(), "timeout");
        // Flushed here so a menu that did close is already deleted when the caller checks it.
        flushDeletes();
    }

    void writeHelpDocument() const
    {
        // With the help document present under twhlp, the help entry opens a URL rather than
        // showing an error box.
        QVERIFY(QDir(fake.programFolder()).mkpath(QStringLiteral("twhlp")));
        QFile file(fake.dataFilePath(QStringLiteral("twhlp/index.htm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
};

// Sends a button-less move straight to the widget's centre, so hover handling runs without a real
// pointer or an active window.
void moveOver(QWidget* widget)
{
    const QPoint local = widget->rect().center();
    QMouseEvent event(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Lists the entries drawn with the grey-and-white highlight. Any other entry that is not plain
// (foreground not black, or grey background with another foreground) is listed as a mixed look, so
// a half-applied highlight fails the comparison.
QStringList highlighted(MenuFixture& f)
{
    QStringList names;
    for (const QString& name : entryNames) {
        const MenuEntry* entry = f.entry(name);
        if (entry->backColor() == grey && entry->foreColor() == Qt::white)
            names << name;
        else if (entry->foreColor() != Qt::black || entry->backColor() == grey)
            names << QStringLiteral("mixed look: ") + name;
    }
    return names;
}

} // namespace

class PanelMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void opensAtTheLowerRightWithFiveFreshEntries_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("position");
        // The second screen starts at x 1920, so the expected position moves right by exactly that
        // offset while y stays the same.
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QPoint(px(13320), px(9085));
        QTest::newRow("primary right of another") << QRect(1920, 0, 1024, 768) << QPoint(1920 + px(13320), px(9085));
    }
    void opensAtTheLowerRightWithFiveFreshEntries()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, position);
        FakePlatform fake;
        fake.screen = screen;
        // Built directly rather than through the fixture so the fake's screen can be set before
        // the menu exists.
        PanelMenu menu(fake);
        menu.show();
        QCOMPARE(menu.pos(), position);
        QCOMPARE(menu.size(), QSize(px(2040), px(2055)));
        QVERIFY(menu.windowFlags().testFlag(Qt::FramelessWindowHint));
        auto* title = menu.findChild<QLabel*>(QStringLiteral("titleStrip_"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Tidewisp"));
        QStringList captions;
        for (const QString& name : entryNames) {
            const auto* entry = menu.findChild<MenuEntry*>(name);
            QVERIFY2(entry, qPrintable(name));
            captions << entry->text();
            // Each entry covers the full width of the menu.
            QVERIFY(entry->x() < 0 && entry->geometry().right() >= menu.width());
            QVERIFY(!entry->isChecked());
            // A fresh entry uses the palette's button colour with black text, which highlighted()
            // reads as not highlighted.
            QCOMPARE(entry->backColor(), QApplication::palette().color(QPalette::Button));
            QCOMPARE(entry->foreColor(), QColor(Qt::black));
        }
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("パネル表示"), QStringLiteral("詳細設定"), QStringLiteral("アプリ情報"),
                              QStringLiteral("ヘルプドキュメント"), QStringLiteral("閉じる")}));
        auto* timer = menu.findChild<QTimer*>(QStringLiteral("autoCloseTimer_"));
        // The auto-close timer is already running, single-shot, right after show.
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        QCOMPARE(timer->interval(), 9000);
    }

    void theHighlightFollowsThePointerAndTheTitleClearsIt()
    {
        MenuFixture f;
        moveOver(f.entry(QStringLiteral("settingsEntry_")));
        QCOMPARE(highlighted(f), QStringList{QStringLiteral("settingsEntry_")});
        moveOver(f.entry(QStringLiteral("helpEntry_")));
        QCOMPARE(highlighted(f), QStringList{QStringLiteral("helpEntry_")});
        // The background and the box behind the entries change nothing.
        moveOver(f.menu());
        QCOMPARE(highlighted(f), QStringList{QStringLiteral("helpEntry_")});
        // Only the title strip clears the highlight, and it does so without closing the menu.
        moveOver(f.title());
        QVERIFY(highlighted(f).isEmpty());
        QVERIFY(f.menu()->isVisible());
    }

    void eachEntryReportsItsChoiceThenCloses_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<int>("urlsOpened");
        // The quit entry has no row here: its press raises a question and is covered by the close
        // tests.
        QTest::newRow("パネル表示") << QStringLiteral("showClockEntry_") << QStringList{QStringLiteral("show clock")}
                                    << 0;
        QTest::newRow("詳細設定") << QStringLiteral("settingsEntry_") << QStringList{QStringLiteral("settings")} << 0;
        QTest::newRow("アプリ情報") << QStringLiteral("aboutEntry_") << QStringList{QStringLiteral("about")} << 0;
        // Help is the menu's own business: nobody else hears of it.
        QTest::newRow("ヘルプドキュメント") << QStringLiteral("helpEntry_") << QStringList{} << 1;
    }
    void eachEntryReportsItsChoiceThenCloses()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, choices);
        QFETCH(int, urlsOpened);
        MenuFixture f;
        // The help document is written for every row so the help entry finds it and opens exactly
        // one URL.
        f.writeHelpDocument();
        f.recordChoices();
        bool openWhenChosen = false;
        // Runs inside the emission, recording whether the menu is visible at that moment.
        connect(f.menu(), &PanelMenu::chosen, this, [&] { openWhenChosen = f.menu()->isVisible(); });
        QTest::mouseClick(f.entry(entry), Qt::LeftButton);

        QCOMPARE(f.choices, choices);
        QCOMPARE(f.fake.openedUrls.size(), urlsOpened);
        // No row shows a message box, not even help once its document exists.
        QVERIFY(f.fake.boxes.isEmpty());
        QVERIFY(f.closed());
        // Reported while the menu is still up, so that whoever hears of it can still look at it.
        if (!choices.isEmpty())
            QVERIFY(openWhenChosen);
    }

    void aMissingHelpDocumentIsReportedThenTheMenuCloses()
    {
        MenuFixture f;
        f.recordChoices();
        bool aliveDuringBox = false;
        // Without a help document an error box appears; while it is up, every auto-close is tried
        // and the menu must still be visible.
        f.fake.whileBoxIsUp = [&] {
            f.tryEveryAutoClose();
            aliveDuringBox = f.slot.isVisible();
        };
        f.fake.answerNext(MessageAnswer::Ok);
        QTest::mouseClick(f.entry(QStringLiteral("helpEntry_")), Qt::LeftButton);
        QCOMPARE(f.fake.boxes.size(), 1);
        QCOMPARE(f.fake.boxes[0].text, QStringLiteral("Helpview error (no html)"));
        QVERIFY(f.fake.openedUrls.isEmpty());
        QVERIFY(aliveDuringBox);
        QVERIFY(f.closed());
        // Help never emits chosen, even when it fails.
        QVERIFY(f.choices.isEmpty());
    }

    void closeAsksOnThePressAndOutlivesTheQuestion_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void closeAsksOnThePressAndOutlivesTheQuestion()
    {
        // The box takes the activation from the menu, and the nine seconds may run out while it waits; the menu
        // must not vanish under the handler that asked.
        QFETCH(int, button);
        MenuFixture f;
        f.recordChoices();
        f.askOnQuit();
        // A QPointer turns null once the menu is destroyed, so the last check proves it was
        // deleted and not just hidden.
        QPointer<PanelMenu> menu = f.menu();
        bool aliveDuringQuestion = false;
        f.fake.whileBoxIsUp = [&] {
            f.tryEveryAutoClose();
            aliveDuringQuestion = !menu.isNull() && menu->isVisible();
        };
        // No keeps the app running, yet the menu still closes once the question is answered.
        f.fake.answerNext(MessageAnswer::No);
        // Only a press is sent, never a release, for each of the three buttons: the question is
        // asked on the press.
        QTest::mousePress(f.entry(QStringLiteral("quitEntry_")), static_cast<Qt::MouseButton>(button));

        QCOMPARE(f.choices, QStringList{QStringLiteral("quit")});
        QCOMPARE(f.fake.boxes.size(), 1);
        QCOMPARE(f.fake.boxes[0].text, QStringLiteral("終了してもよろしいですか？"));
        QVERIFY(aliveDuringQuestion);
        QVERIFY(f.closed());
        QVERIFY(menu.isNull());
    }

    void closeFromTheKeyboardAsksNothing()
    {
        MenuFixture f;
        f.recordChoices();
        // Space activates the quit entry without the pointer; no choice is reported and no box
        // appears.
        QTest::keyClick(f.entry(QStringLiteral("quitEntry_")), Qt::Key_Space);
        QVERIFY(f.choices.isEmpty());
        QVERIFY(f.fake.boxes.isEmpty());
        QVERIFY(f.closed());
    }

    void closesItselfWithoutAChoice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("nine seconds") << QStringLiteral("timer");
        QTest::newRow("title click") << QStringLiteral("title");
        QTest::newRow("deactivated") << QStringLiteral("deactivate");
        QTest::newRow("focus lost") << QStringLiteral("focus");
    }
    void closesItselfWithoutAChoice()
    {
        QFETCH(QString, how);
        MenuFixture f;
        f.recordChoices();
        // A hover highlight and a checked entry are set up first, so the reopened menu can be
        // checked for leftovers.
        moveOver(f.entry(QStringLiteral("showClockEntry_")));
        f.entry(QStringLiteral("settingsEntry_"))->setChecked(true);
        if (how == QStringLiteral("timer")) {
            // Emitting timeout directly stands in for the nine seconds elapsing.
            QMetaObject::invokeMethod(f.autoCloseTimer(), "timeout");
        } else if (how == QStringLiteral("title")) {
            QTest::mouseClick(f.title(), Qt::LeftButton);
        } else if (how == QStringLiteral("deactivate")) {
            QEvent deactivated(QEvent::ActivationChange);
            QApplication::sendEvent(f.menu(), &deactivated);
        } else {
            QFocusEvent focusLost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(f.menu(), &focusLost);
        }
        QVERIFY(f.closed());
        QVERIFY(f.choices.isEmpty());
        QVERIFY(f.fake.boxes.isEmpty());

        // The next opening starts afresh.
        f.slot.show();
        QVERIFY(highlighted(f).isEmpty());
        QVERIFY(!f.entry(QStringLiteral("settingsEntry_"))->isChecked());
        // The reopened menu restarts its 9000 ms timer.
        QVERIFY(f.autoCloseTimer()->isActive());
        QCOMPARE(f.autoCloseTimer()->interval(), 9000);
    }

    // Through the window system's own activation change, as when the user clicks elsewhere on the desktop.
    void anotherWindowTakingTheActivationClosesIt()
    {
        MenuFixture f;
        f.recordChoices();
        // A real activation through the window system, waited for, unlike the synthetic events
        // sent in the other tests.
        f.menu()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.menu()));
        // The keyboard starts on the first entry.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.entry(QStringLiteral("showClockEntry_"))));

        // A plain top-level widget taking the activation is enough to close the menu.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(f.closed());
        QVERIFY(f.choices.isEmpty());
        QVERIFY(f.fake.boxes.isEmpty());
    }

    void itShowsItsTexts()
    {
        MenuFixture f;
        // An empty result means the menu's visible texts match this list; any difference shows up
        // in the failure message.
        QCOMPARE(
            unlikeDesign(*f.menu(), {QStringLiteral("caption: Tidewisp"), QStringLiteral("label: Tidewisp"),
                                     QStringLiteral("button: パネル表示"), QStringLiteral("button: 詳細設定"),
                                     QStringLiteral("button: アプリ情報"), QStringLiteral("button: ヘルプドキュメント"),
                                     QStringLiteral("button: 閉じる")}),
            QString());
    }

    void aFocusMoveToItsOwnPopupKeepsTheMenu()
    {
        MenuFixture f;
        // A focus move for PopupFocusReason must leave the menu open, unlike the
        // ActiveWindowFocusReason that closes it.
        QFocusEvent toPopup(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(f.menu(), &toPopup);
        QVERIFY(!f.closed());
        QVERIFY(f.menu()->isVisible());
    }
};

// Creates a QApplication, since the tests need real widgets, and runs every slot.
QTEST_MAIN(PanelMenuTest)
#include "panel_menu_test.moc"
