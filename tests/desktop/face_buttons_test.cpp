#include "alarm/calendar_dialog.h"
#include "clock/clock_fixture.h"
#include "desktop/form4.h"
#include "desktop/form7.h"
#include "dialogs/form2.h"

#include <QCursor>
#include <QLineEdit>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace
{

// A notification area that notes, at each call, what the rest of the program looked like at that moment.
class SnapshotTray : public FakeTrayIcon
{
public:
    std::function<QString()> state;
    QStringList log;

    void show(const QString& path, const QString& text) override
    {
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
    TrayIconBackend& trayIcon() override { return snapshotTray; }
};

// The clock on a platform whose tray remembers the order of things.
struct TrayClock {
    SnapshotPlatform fake;
    std::unique_ptr<Forms> forms;

    explicit TrayClock(const QStringList& lines)
    {
        fake.writeSettings(settingsFileBytes(lines));
        forms = std::make_unique<Forms>(fake);
        fake.snapshotTray.state = [this] { return state(); };
        forms->dialog1.show();
    }
    ~TrayClock() { fake.snapshotTray.state = nullptr; }

    Form1& form1() { return forms->form1(); }

    QString state()
    {
        Form1& clock = form1();
        QString progress = QStringLiteral("none");
        if (Dialog1* dialog1 = forms->dialog1.get())
            progress = dialog1->Text1->text() + u'/' + QString::number(dialog1->Timer1.interval());
        return QStringLiteral("form1=%1 dialog1=%2 t3=%3 t4=%4")
            .arg(clock.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"), progress)
            .arg(clock.Timer3.interval())
            .arg(clock.Timer4.interval());
    }
};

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
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class FaceButtonsTest : public QObject
{
    Q_OBJECT
private slots:
    void eachLabelAnswersOnlyItsButtons_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("outcome");
        const struct {
            const char* label;
            const char* left;
            const char* right;
        } table[] = {
            {"Label3", "colour", "background"},     {"Label13", "colour", "background"},
            {"Label7", "form2", "form4"},           {"Label10", "form2", "form4"},
            {"Label6", "exit question", "nothing"}, {"Label11", "exit question", "nothing"},
            {"Label1", "drag", "nothing"},          {"Label8", "drag", "nothing"},
            {"Label4", "calendar", "nothing"},      {"Label2", "calendar", "nothing"},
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
        clock.startWith(typicalSettingsLines());
        Form1& form1 = clock.form1();
        const QMap<QString, QWidget*> labels{
            {QStringLiteral("Label1"), form1.Label1},   {QStringLiteral("Label2"), form1.Label2},
            {QStringLiteral("Label3"), form1.Label3},   {QStringLiteral("Label4"), form1.Label4},
            {QStringLiteral("Label6"), form1.Label6},   {QStringLiteral("Label7"), form1.Label7},
            {QStringLiteral("Label8"), form1.Label8},   {QStringLiteral("Label10"), form1.Label10},
            {QStringLiteral("Label11"), form1.Label11}, {QStringLiteral("Label13"), form1.Label13}};
        QWidget* target = labels.value(label);
        QVERIFY(target);
        if (outcome == QStringLiteral("exit question"))
            clock.fake.answerNext(AnswerNo);

        const QString colourBefore = form1.record.colorIndex;
        const QPoint positionBefore = form1.pos();
        const auto pressed = static_cast<Qt::MouseButton>(button);
        QCursor::setPos(form1.mapToGlobal(QPoint(10, 10)));
        sendMouse(target, QEvent::MouseButtonPress, pressed, pressed);
        // The pointer moves on with the button held, as in a drag.
        QCursor::setPos(form1.mapToGlobal(QPoint(40, 30)));
        sendMouse(target, QEvent::MouseMove, Qt::NoButton, pressed);
        sendMouse(target, QEvent::MouseButtonRelease, pressed, Qt::NoButton);

        QStringList seen;
        if (form1.record.colorIndex != colourBefore)
            seen << QStringLiteral("colour");
        if (clock.fake.tray.shown)
            seen << QStringLiteral("background");
        if (clock.forms->form2.isVisible())
            seen << QStringLiteral("form2");
        if (clock.forms->form4.isVisible())
            seen << QStringLiteral("form4");
        if (clock.forms->dialog.isVisible())
            seen << QStringLiteral("calendar");
        if (!clock.fake.boxes.isEmpty())
            seen << QStringLiteral("exit question");
        if (form1.pos() == positionBefore + QPoint(30, 20))
            seen << QStringLiteral("drag");
        else if (form1.pos() != positionBefore)
            seen << QStringLiteral("moved wrongly");
        if (seen.isEmpty())
            seen << QStringLiteral("nothing");
        QCOMPARE(seen, QStringList{outcome});
        QVERIFY(clock.fake.endedWith.isEmpty());
    }

    void aSecondPressClosesWhatTheFirstOpened()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form1& form1 = clock.form1();
        form1.Label7_MouseDown(ButtonLeft);
        QVERIFY(clock.forms->form2.isVisible());
        form1.Label10_MouseDown(ButtonLeft);
        QVERIFY(!clock.forms->form2.isLoaded());
        form1.Label7_MouseDown(ButtonLeft);
        QVERIFY(clock.forms->form2.isVisible());

        form1.Label10_MouseDown(ButtonRight);
        Form4* about = clock.forms->form4.get();
        QVERIFY(about && about->isVisible());
        form1.Label7_MouseDown(ButtonRight);
        QVERIFY(!clock.forms->form4.isLoaded());

        form1.Label4_Click();
        QVERIFY(clock.forms->dialog.isVisible());
        form1.Label2_Click();
        QVERIFY(!clock.forms->dialog.isLoaded());
        QVERIFY(clock.forms->form2.isVisible());
    }

    void backgroundRunningAndRestoreGoInOrder_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("tipTimer");
        QTest::newRow("no alarm: the date ticker") << typicalSettingsLines() << QStringLiteral("t3=0 t4=1000");
        QTest::newRow("pending alarm: the reminder") << futureAlarm() << QStringLiteral("t3=500 t4=0");
    }
    void backgroundRunningAndRestoreGoInOrder()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, tipTimer);
        TrayClock clock(settings);
        Form1& form1 = clock.form1();
        const int countdown = form1.Timer2.interval();

        form1.Label3_MouseDown(ButtonRight);
        const QString during = QStringLiteral("form1=shown dialog1=35/100 t3=0 t4=0");
        QCOMPARE(clock.fake.snapshotTray.log, (QStringList{QStringLiteral("show[    Tidewisp running] ") + during,
                                                           QStringLiteral("tip[Tidewisp] ") + during}));
        QCOMPARE(clock.fake.snapshotTray.iconPath, clock.fake.dataFilePath(QStringLiteral("sss.ico")));
        QCOMPARE(clock.state(), QStringLiteral("form1=hidden dialog1=none ") + tipTimer);
        // The clock and the countdown go on in the tray.
        QCOMPARE(form1.Timer1.interval(), 100);
        QCOMPARE(form1.Timer2.interval(), countdown);

        clock.fake.snapshotTray.log.clear();
        clock.fake.snapshotTray.press(ButtonLeft);
        QCOMPARE(clock.fake.snapshotTray.log, QStringList{QStringLiteral("hide form1=shown dialog1=none t3=0 t4=0")});
        QVERIFY(!form1.isInBackground());
    }

    void theTrayIconsRightButtonOpensTheMenuAndKeepsTheClockHidden()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form1& form1 = clock.form1();
        form1.Label13_MouseDown(ButtonRight);
        clock.fake.tray.press(ButtonRight);
        QVERIFY(clock.forms->form7.isVisible());
        QVERIFY(!form1.isVisible());
        QCOMPARE(form1.Timer4.interval(), 1000);
        // Nothing but the two buttons reaches the clock.
        clock.fake.tray.press(4);
        QVERIFY(!form1.isVisible());
        QCOMPARE(clock.fake.tray.calls, (QStringList{QStringLiteral("show"), QStringLiteral("tip")}));
    }

    void withoutANotificationAreaTheClockStaysAndSaysWhy()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        clock.fake.tray.available = false;
        Form1& form1 = clock.form1();
        clock.fake.answerNext(AnswerOk);
        form1.Label3_MouseDown(ButtonRight);
        QCOMPARE(clock.fake.boxes.size(), 1);
        QVERIFY(clock.fake.boxes[0].text.contains(QStringLiteral("通知領域")));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("Tidewisp"));
        QCOMPARE(clock.fake.boxes[0].style, int(MbOk));
        QVERIFY(form1.isVisible());
        QVERIFY(!form1.isInBackground());
        QVERIFY(!clock.forms->dialog1.isLoaded());
        QVERIFY(clock.fake.tray.calls.isEmpty());
    }
};

QTEST_MAIN(FaceButtonsTest)
#include "face_buttons_test.moc"
