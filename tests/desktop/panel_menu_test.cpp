#include "clock/clock_fixture.h"
#include "clock/twips.h"
#include "desktop/form4.h"
#include "desktop/form7.h"
#include "desktop/menu_entry.h"
#include "dialogs/form2.h"

#include <QDir>
#include <QFrame>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace
{

const QColor grey(0x80, 0x80, 0x80);

// The clock in the tray with its panel menu open, as after a right button on the icon.
struct MenuFixture : ClockFixture {
    MenuFixture()
    {
        startWith(typicalSettingsLines());
        form1().Label3_MouseDown(ButtonRight);
        fake.tray.press(ButtonRight);
    }
    Form7* menu() { return forms->form7.get(); }
    bool clockInTray() { return !form1().isVisible() && form1().Timer4.isRunning() && fake.tray.shown; }
};

void moveOver(QWidget* widget)
{
    const QPoint local = widget->rect().center();
    QMouseEvent event(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QStringList highlighted(const Form7& menu)
{
    QStringList names;
    for (const MenuEntry* entry : menu.entries()) {
        if (entry->backColor() == grey && entry->foreColor() == Qt::white)
            names << entry->text();
        else if (entry->foreColor() != Qt::black || entry->backColor() == grey)
            names << QStringLiteral("mixed look: ") + entry->text();
    }
    return names;
}

// Runs a step while a box waits for its answer, as the desktop does while a real box is up.
class BoxHookPlatform : public FakePlatform
{
public:
    std::function<void()> duringBox;
    int messageBox(const QString& text, const QString& caption, int style) override
    {
        if (duringBox)
            duringBox();
        return FakePlatform::messageBox(text, caption, style);
    }
};

void writeHelpDocument(const FakePlatform& fake)
{
    QVERIFY(QDir(fake.programFolder()).mkpath(QStringLiteral("twhlp")));
    QFile file(fake.dataFilePath(QStringLiteral("twhlp/index.htm")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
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
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QPoint(px(13320), px(9085));
        QTest::newRow("primary right of another") << QRect(1920, 0, 1024, 768) << QPoint(1920 + px(13320), px(9085));
    }
    void opensAtTheLowerRightWithFiveFreshEntries()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, position);
        ClockFixture clock;
        clock.fake.screen = screen;
        clock.startWith(typicalSettingsLines());
        Form7* menu = clock.forms->form7.show();
        QVERIFY(menu);
        QCOMPARE(menu->pos(), position);
        QCOMPARE(menu->size(), QSize(px(2040), px(2055)));
        QVERIFY(menu->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(menu->Timer1.interval(), 9000);
        QCOMPARE(menu->Label1->text(), QStringLiteral("Tidewisp"));
        QStringList captions;
        for (const MenuEntry* entry : menu->entries()) {
            captions << entry->text();
            // Each entry covers the full width of the menu.
            QVERIFY(entry->x() < 0 && entry->geometry().right() >= menu->width());
            QVERIFY(!entry->isChecked());
        }
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("パネル表示"), QStringLiteral("詳細設定"), QStringLiteral("アプリ情報"),
                              QStringLiteral("ヘルプドキュメント"), QStringLiteral("閉じる")}));
        QVERIFY(highlighted(*menu).isEmpty());
    }

    void theHighlightFollowsThePointerAndTheTitleClearsIt()
    {
        MenuFixture clock;
        Form7* menu = clock.menu();
        moveOver(menu->Check2);
        QCOMPARE(highlighted(*menu), QStringList{QStringLiteral("詳細設定")});
        moveOver(menu->Check4);
        QCOMPARE(highlighted(*menu), QStringList{QStringLiteral("ヘルプドキュメント")});
        // The background and the box behind the entries change nothing.
        moveOver(menu);
        QCOMPARE(highlighted(*menu), QStringList{QStringLiteral("ヘルプドキュメント")});
        moveOver(menu->Label1);
        QVERIFY(highlighted(*menu).isEmpty());
        QVERIFY(menu->isVisible());
    }

    void eachEntryActsThenCloses_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("パネル表示") << 0 << QStringLiteral("clock restored");
        QTest::newRow("詳細設定") << 1 << QStringLiteral("settings dialog");
        QTest::newRow("アプリ情報") << 2 << QStringLiteral("about window");
        QTest::newRow("ヘルプドキュメント") << 3 << QStringLiteral("help opened");
    }
    void eachEntryActsThenCloses()
    {
        QFETCH(int, entry);
        QFETCH(QString, outcome);
        MenuFixture clock;
        writeHelpDocument(clock.fake);
        QTest::mouseClick(clock.menu()->entries().at(entry), Qt::LeftButton);

        QVERIFY(!clock.forms->form7.isLoaded());
        QStringList seen;
        if (clock.form1().isVisible() && !clock.form1().isInBackground() && !clock.fake.tray.shown)
            seen << QStringLiteral("clock restored");
        if (clock.forms->form2.isVisible())
            seen << QStringLiteral("settings dialog");
        if (clock.forms->form4.isVisible())
            seen << QStringLiteral("about window");
        if (clock.fake.openedUrls.size() == 1)
            seen << QStringLiteral("help opened");
        QCOMPARE(seen, QStringList{outcome});
        // Only the first entry brings the clock back.
        QCOMPARE(clock.clockInTray(), entry != 0);
    }

    void theAboutEntryKeepsAnOpenAboutWindow()
    {
        MenuFixture clock;
        Form4* about = clock.forms->form4.show();
        clock.menu()->Check3_Click();
        QCOMPARE(clock.forms->form4.get(), about);
        QVERIFY(about->isVisible());
        QVERIFY(!clock.forms->form7.isLoaded());
    }

    void aMissingHelpDocumentIsReportedThenTheMenuCloses()
    {
        MenuFixture clock;
        clock.fake.answerNext(AnswerOk);
        clock.menu()->Check4_Click();
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("Helpview error (no html)"));
        QVERIFY(clock.fake.openedUrls.isEmpty());
        QVERIFY(!clock.forms->form7.isLoaded());
        QVERIFY(clock.clockInTray());
    }

    void closeAsksOnThePressAndNoClosesOnlyTheMenu_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }
    void closeAsksOnThePressAndNoClosesOnlyTheMenu()
    {
        QFETCH(int, button);
        MenuFixture clock;
        const QByteArray file = clock.fake.readSettings();
        clock.fake.answerNext(AnswerNo);
        QTest::mousePress(clock.menu()->Check5, static_cast<Qt::MouseButton>(button));
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("終了してもよろしいですか？"));
        QVERIFY(!clock.forms->form7.isLoaded());
        QVERIFY(clock.clockInTray());
        QVERIFY(clock.fake.endedWith.isEmpty());
        QCOMPARE(clock.fake.readSettings(), file);
    }

    void closeAnsweredYesSavesAndEnds()
    {
        MenuFixture clock;
        clock.fake.writeSettings("old");
        clock.fake.answerNext(AnswerYes);
        QTest::mousePress(clock.menu()->Check5, Qt::LeftButton);
        QCOMPARE(clock.fake.endedWith, QList<int>{0});
        QCOMPARE(clock.fake.readSettings().count("\r\n"), 20);
    }

    void closeFromTheKeyboardAsksNothing()
    {
        MenuFixture clock;
        Form7* menu = clock.menu();
        QTest::keyClick(menu->Check5, Qt::Key_Space);
        QVERIFY(clock.fake.boxes.isEmpty());
        QVERIFY(!clock.forms->form7.isLoaded());
        QVERIFY(clock.clockInTray());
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
        MenuFixture clock;
        Form7* menu = clock.menu();
        moveOver(menu->Check1);
        menu->Check2->setChecked(true);
        if (how == QStringLiteral("timer"))
            menu->Timer1_Timer();
        else if (how == QStringLiteral("title"))
            QTest::mouseClick(menu->Label1, Qt::LeftButton);
        else if (how == QStringLiteral("deactivate"))
            menu->Form_Deactivate();
        else
            menu->Form_LostFocus();
        QVERIFY(!clock.forms->form7.isLoaded());
        QVERIFY(clock.clockInTray());
        QVERIFY(clock.fake.boxes.isEmpty());

        // The next opening starts afresh.
        clock.fake.tray.press(ButtonRight);
        Form7* again = clock.forms->form7.get();
        QVERIFY(again && again->isVisible());
        QVERIFY(highlighted(*again).isEmpty());
        QVERIFY(!again->Check2->isChecked());
        QCOMPARE(again->Timer1.interval(), 9000);
    }

    void losingActivationWhileTheExitQuestionWaitsKeepsTheMenuAlive()
    {
        // The box takes the activation from the menu, and the nine seconds may run out while it waits; the menu
        // must not vanish under the handler that asked.
        BoxHookPlatform fake;
        fake.writeSettings(settingsFileBytes(typicalSettingsLines()));
        Forms forms(fake);
        forms.dialog1.show();
        forms.form1().Label3_MouseDown(ButtonRight);
        fake.tray.press(ButtonRight);
        QPointer<Form7> menu = forms.form7.get();
        QVERIFY(menu);
        bool aliveDuringQuestion = false;
        fake.duringBox = [&] {
            menu->Form_Deactivate();
            menu->Timer1_Timer();
            ClockFixture::flushDeletes();
            aliveDuringQuestion = !menu.isNull() && menu->isVisible();
        };
        fake.answerNext(AnswerNo);
        QTest::mousePress(menu->Check5, Qt::LeftButton);
        QVERIFY(aliveDuringQuestion);
        QVERIFY(!forms.form7.isLoaded());
        ClockFixture::flushDeletes();
        QVERIFY(menu.isNull());
    }
};

QTEST_MAIN(PanelMenuTest)
#include "panel_menu_test.moc"
