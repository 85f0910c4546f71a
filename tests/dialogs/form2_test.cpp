/*
 * Drives the alarm settings window Form2 through a ClockFixture. It covers how the window opens
 * for a first run and for a stored alarm, how the two mode buttons resize it and hide controls,
 * and what OK does to Form1's record, its four timers and the settings file. In alarm mode, OK
 * compares the chosen moment with the platform's now to the whole second. A past moment or an
 * empty time list raises a box and keeps the window open; an accepted moment closes it, saves,
 * shows the alarm face and keeps Timer2 at 50. Box answers must be queued with answerNext before
 * the click that raises the box. Two FakePlatform subclasses make the countdown tick during a box
 * or make playing a sound throw.
 */
#include "alarm/form3.h"
#include "clock/clock_fixture.h"
#include "clock/settings_codec.h"
#include "clock/twips.h"
#include "dialogs/form2.h"
#include "dialogs/form5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <stdexcept>

using namespace tidewisp;
using namespace tidewisp::test;

namespace
{
// Box texts for a failed play from the alarm row and from the chime row; they differ, so a test
// can tell which button raised each box.
const QString alarmPlayFailure = QStringLiteral("予期せぬエラーが発生しました。location is at form2command3click");
const QString chimePlayFailure = QStringLiteral("予期せぬエラーが発生しました。location is at form2command5click");

void select(QComboBox* list, const QString& text)
{
    // A text that is not in the list gives index -1, which the comparison below catches. On
    // failure QCOMPARE only returns from this helper, but the test is still marked failed.
    list->setCurrentIndex(list->findText(text));
    QCOMPARE(list->currentText(), text);
}

void setTime(Form2* form2, const QString& hour, const QString& minute, const QString& second)
{
    select(form2->Combo1, hour);
    select(form2->Combo2, minute);
    select(form2->Combo3, second);
}

QStringList savedLines(const FakePlatform& fake)
{
    // Settings are saved as one encoded text with CRLF line ends. By index: 3 is the mode, 4 to 6
    // the date, 7 to 10 hour, minute, second and message, and 12 the chime flag.
    return decodeSettingsText(fake.readSettings()).split(QStringLiteral("\r\n"));
}

// Whether a control lies inside the window's client area, where the user can reach it.
bool withinWindow(const Form2* form2, const QWidget* control)
{
    // geometry() is relative to the parent, so the comparison with the form's own rect holds for
    // controls placed directly on the form.
    return form2->rect().contains(control->geometry());
}

bool showsAlarmFace(Form1& form1)
{
    return form1.Picture1->x() == px(-2895);
}

// A platform on which the clock's countdown ticks while a message box waits, as Qt's timers do.
class TickingPlatform : public FakePlatform
{
public:
    // Set only after the Forms object exists, since Forms takes this platform in its constructor,
    // and before any box is raised.
    Forms* forms = nullptr;
    int messageBox(const QString& text, const QString& caption, int style) override
    {
        Form1& form1 = forms->form1();
        // One pass of Timer2's handler runs while the box is up, so tests can see what the
        // countdown does with a refused moment.
        if (form1.Timer2.isRunning())
            form1.Timer2_Timer();
        return FakePlatform::messageBox(text, caption, style);
    }
};

// A platform whose sound service breaks down when asked to play.
class BrokenSoundPlatform : public FakePlatform
{
public:
    void playSound(const QString& path) override
    {
        // The sound is recorded before the throw, so both the attempt and the error box are
        // visible to a test.
        FakePlatform::playSound(path);
        throw std::runtime_error("sound service gone");
    }
};
} // namespace

class Form2Test : public QObject
{
    Q_OBJECT
private slots:
    void aFirstOpeningShowsTheStandardLayout()
    {
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        for (int line : {7, 8, 9, 10})
            lines[line] = QString();
        clock.startWith(lines);
        Form2* form2 = clock.forms->form2.show();
        QVERIFY(form2);

        QVERIFY(form2->Option2->isChecked());
        QVERIFY(!form2->Option1->isChecked());
        QCOMPARE(form2->DTPicker1->date(), QDate(2024, 5, 1));
        for (QComboBox* list : {form2->Combo1, form2->Combo2, form2->Combo3}) {
            // Index -1 means nothing is chosen: an empty stored time selects no item rather than
            // the first one.
            QCOMPARE(list->currentIndex(), -1);
            QCOMPARE(list->currentText(), QString());
            QVERIFY(list->isHidden());
        }
        QVERIFY(form2->DTPicker1->isHidden());
        QVERIFY(form2->Label4->isHidden());
        // The empty stored message is shown as the default text.
        QCOMPARE(form2->Text2->text(), QStringLiteral("設定した日時になりました。"));

        // The narrow window ends before the right panel and keeps the left one whole.
        for (QWidget* control : {static_cast<QWidget*>(form2->Command4), static_cast<QWidget*>(form2->Text1),
                                 static_cast<QWidget*>(form2->Text2), static_cast<QWidget*>(form2->Label14)})
            QVERIFY(control->geometry().left() >= form2->width());
        for (QWidget* control : {static_cast<QWidget*>(form2->Command5), static_cast<QWidget*>(form2->Command1),
                                 static_cast<QWidget*>(form2->Check1)})
            QVERIFY(withinWindow(form2, control));

        // An OK keeps the default message the user saw.
        form2->Command1_Click();
        // OK destroys the window, so the guard's get() returns null afterwards.
        QVERIFY(!clock.forms->form2.get());
        QCOMPARE(clock.form1().record.alarmMessage, QStringLiteral("設定した日時になりました。"));
        QCOMPARE(savedLines(clock.fake).value(10), QStringLiteral("設定した日時になりました。"));
    }

    void anAlarmOpeningShowsTheStoredAlarm_data()
    {
        // Hours are stored as text and shown through one-zero trimming. "24" matches no item,
        // which leaves the list blank.
        QTest::addColumn<QString>("storedHour");
        QTest::addColumn<QString>("shownHour");
        QTest::newRow("08 shows as 8") << "08"
                                       << "8";
        QTest::newRow("0 stays 0") << "0"
                                   << "0";
        QTest::newRow("00 shows as 0") << "00"
                                       << "0";
        QTest::newRow("14 stays 14") << "14"
                                     << "14";
        QTest::newRow("24 is no item") << "24"
                                       << "";
    }
    void anAlarmOpeningShowsTheStoredAlarm()
    {
        QFETCH(QString, storedHour);
        QFETCH(QString, shownHour);
        ClockFixture clock;
        QStringList lines =
            alarmSettingsLines(QStringLiteral("2024/05/02"), storedHour, QStringLiteral("05"), QStringLiteral("07"));
        lines[12] = QStringLiteral("yes");
        lines[13] = QStringLiteral("/sounds/chime.wav");
        clock.startWith(lines);
        Form2* form2 = clock.forms->form2.show();

        QVERIFY(form2->Option1->isChecked());
        QCOMPARE(form2->DTPicker1->date(), QDate(2024, 5, 2));
        QCOMPARE(form2->DTPicker1->displayFormat(), QStringLiteral("yyyy/MM/dd"));
        QVERIFY(form2->DTPicker1->calendarPopup());
        QCOMPARE(form2->Combo1->currentText(), shownHour);
        QCOMPARE(form2->Combo2->currentText(), QStringLiteral("05"));
        QCOMPARE(form2->Combo3->currentText(), QStringLiteral("07"));
        QCOMPARE(form2->Text2->text(), QStringLiteral("wake up"));
        QVERIFY(form2->Check1->isChecked());
        QCOMPARE(form2->Text3->text(), QStringLiteral("/sounds/chime.wav"));
        QVERIFY(!form2->Combo1->isHidden());
        QVERIFY(!form2->DTPicker1->isHidden());
        // In alarm mode the window is wide enough to hold the right panel's controls.
        QVERIFY(withinWindow(form2, form2->Command4));
        QVERIFY(withinWindow(form2, form2->Command3));
        QVERIFY(withinWindow(form2, form2->Text2));
    }

    void theModeSwitchChangesTheLayoutAndResetsThePicker()
    {
        ClockFixture clock;
        clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"), QStringLiteral("00"),
                                           QStringLiteral("00")));
        const SettingsRecord before = clock.form1().record;
        Form2* form2 = clock.forms->form2.show();
        const int wide = form2->width();

        // Clicking the mode already chosen keeps a date just picked.
        form2->DTPicker1->setDate(QDate(2024, 6, 1));
        // Option1 is already checked, so this click must not reset the picker.
        form2->Option1->click();
        QCOMPARE(form2->DTPicker1->date(), QDate(2024, 6, 1));

        form2->Option2->click();
        QVERIFY(form2->width() < wide);
        QVERIFY(form2->DTPicker1->isHidden());
        QVERIFY(form2->Combo3->isHidden());
        QVERIFY(form2->Label7->isHidden());
        QVERIFY(!withinWindow(form2, form2->Command4));

        // Switching back to alarm mode widens the window again and resets the picker to the stored
        // 2024/05/02, dropping the earlier pick. The record itself is untouched.
        form2->Option1->click();
        QCOMPARE(form2->width(), wide);
        QVERIFY(!form2->DTPicker1->isHidden());
        QCOMPARE(form2->DTPicker1->date(), QDate(2024, 5, 2));
        QCOMPARE(clock.form1().record, before);

        // Before any alarm date was stored the picker keeps what it shows.
        clock.form1().record.alarmDate = QStringLiteral("Text2");
        form2->DTPicker1->setDate(QDate(2024, 7, 7));
        form2->Option1->click();
        QCOMPARE(form2->DTPicker1->date(), QDate(2024, 7, 7));
    }

    void thePassedCheckComparesMomentsToTheSecond_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("accepted");
        const QDate today(2024, 5, 1);
        // at() builds a moment on today, with an optional millisecond part.
        const auto at = [today](int h, int m, int s, int ms = 0) { return QDateTime(today, QTime(h, m, s, ms)); };
        // Only whole seconds count: 10:00:00.900 is still accepted for 10:00:00, one second later
        // is refused, and a later date wins even at 0:00:00 against 23:59:59.
        QTest::newRow("one second ahead") << at(9, 59, 59) << today << "10"
                                          << "00"
                                          << "00" << true;
        QTest::newRow("the same second") << at(10, 0, 0, 900) << today << "10"
                                         << "00"
                                         << "00" << true;
        QTest::newRow("one second behind") << at(10, 0, 1) << today << "10"
                                           << "00"
                                           << "00" << false;
        QTest::newRow("a past date") << at(0, 0, 0) << QDate(2024, 4, 30) << "23"
                                     << "59"
                                     << "59" << false;
        QTest::newRow("a later date at 0:00:00") << at(23, 59, 59) << QDate(2024, 5, 2) << "0"
                                                 << "00"
                                                 << "00" << true;
        QTest::newRow("9:30 vs 10:00") << at(9, 30, 0) << today << "10"
                                       << "00"
                                       << "00" << true;
        QTest::newRow("9:30 vs 9:00") << at(9, 30, 0) << today << "9"
                                      << "00"
                                      << "00" << false;
        QTest::newRow("10:30 vs 9:45") << at(10, 30, 0) << today << "9"
                                       << "45"
                                       << "00" << false;
    }
    void thePassedCheckComparesMomentsToTheSecond()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, date);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, second);
        QFETCH(bool, accepted);
        ClockFixture clock;
        // now is set before startWith, so the clock starts at that moment.
        clock.fake.setNow(now);
        // A countdown runs towards an earlier choice; a refused OK must stop it.
        clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"), QStringLiteral("00"),
                                           QStringLiteral("00")));
        Form1& form1 = clock.form1();
        // Timer2 runs at 50 while a countdown is pending; an interval of 0 below means it is
        // stopped.
        QCOMPARE(form1.Timer2.interval(), 50);
        const QByteArray fileBefore = clock.fake.readSettings();
        Form2* form2 = clock.forms->form2.show();
        form2->Option1->click();
        form2->DTPicker1->setDate(date);
        setTime(form2, hour, minute, second);
        form2->Text2->setText(QStringLiteral("tea"));
        // The Ok for the refusal box is queued only when a refusal is expected.
        if (!accepted)
            clock.fake.answerNext(AnswerOk);

        form2->Command1->click();

        const QString timeText = hour + u':' + minute + u':' + second;
        // Mode, date, time text and alarm face change whether or not the moment is accepted. Only
        // an accepted OK also saves, keeps the countdown running and closes the window.
        QCOMPARE(form1.record.clockMode, QStringLiteral("unnormal"));
        QCOMPARE(form1.record.alarmDate, date.toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(form1.record.alarmTimeText, timeText);
        QVERIFY(showsAlarmFace(form1));
        QCOMPARE(form1.Timer1.interval(), 100);
        if (accepted) {
            QVERIFY(clock.fake.boxes.isEmpty());
            QCOMPARE(form1.Timer2.interval(), 50);
            QVERIFY(!clock.forms->form2.get());
            QCOMPARE(form1.record.alarmHour, hour);
            QCOMPARE(form1.record.alarmMessage, QStringLiteral("tea"));
            const QStringList saved = savedLines(clock.fake);
            QCOMPARE(saved.value(3), QStringLiteral("unnormal"));
            QCOMPARE(saved.mid(7, 4), (QStringList{hour, minute, second, QStringLiteral("tea")}));
            return;
        }
        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("設定した時間は過ぎています。設定し直してください。"));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("再設定してください。"));
        QCOMPARE(clock.fake.boxes[0].style, int(MbOk));
        // A refused moment stops the countdown that was running toward the earlier alarm.
        QCOMPARE(form1.Timer2.interval(), 0);
        // The dialog stays open with the user's edits; the rest of the settings wait for an accepted OK.
        QCOMPARE(clock.forms->form2.get(), form2);
        QVERIFY(form2->isVisible());
        QVERIFY(form2->Option1->isChecked());
        QCOMPARE(form2->Text2->text(), QStringLiteral("tea"));
        // The message and hour in the record stay at their stored values until an OK is accepted.
        QCOMPARE(form1.record.alarmMessage, QStringLiteral("wake up"));
        QCOMPARE(form1.record.alarmHour, QStringLiteral("10"));
        QCOMPARE(clock.fake.readSettings(), fileBefore);
    }

    void aRefusedAlarmCanBeSetAgain()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(11, 0, 0)));
        clock.startWith(typicalSettingsLines());
        Form2* form2 = clock.forms->form2.show();
        form2->Option1->click();
        // At 11:00 a 10:30 alarm is refused; then only the hour changes to 12 in the same window.
        setTime(form2, QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("00"));
        clock.fake.answerNext(AnswerOk);
        form2->Command1->click();
        QCOMPARE(clock.fake.boxes.size(), 1);

        select(form2->Combo1, QStringLiteral("12"));
        form2->Command1->click();
        // The box count stays at 1, so the second OK raised no box and was accepted.
        QCOMPARE(clock.fake.boxes.size(), 1);
        QVERIFY(!clock.forms->form2.get());
        QCOMPARE(clock.form1().record.alarmTimeText, QStringLiteral("12:30:00"));
        QCOMPARE(clock.form1().Timer2.interval(), 50);
        QCOMPARE(savedLines(clock.fake).mid(7, 3),
                 (QStringList{QStringLiteral("12"), QStringLiteral("30"), QStringLiteral("00")}));
    }

    void aRefusedMomentIsNotTakenUpByTheRunningCountdown()
    {
        // Built by hand instead of with ClockFixture so that TickingPlatform is the platform Forms
        // uses.
        TickingPlatform fake;
        fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 3)));
        fake.writeSettings(settingsFileBytes(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"),
                                                                QStringLiteral("00"), QStringLiteral("00"))));
        Forms forms(fake);
        // Connected before the first box can appear, because messageBox dereferences forms.
        fake.forms = &forms;
        forms.dialog1.show();
        Form1& form1 = forms.form1();
        QCOMPARE(form1.Timer2.interval(), 50);
        Form2* form2 = forms.form2.show();
        // Three seconds ago: recent enough that a countdown pass would still ring it.
        form2->DTPicker1->setDate(QDate(2024, 5, 1));
        setTime(form2, QStringLiteral("9"), QStringLiteral("00"), QStringLiteral("00"));
        fake.answerNext(AnswerOk);

        form2->Command1->click();

        // The countdown pass during the box must not ring: no Form3, no sound, no beep, and Timer2
        // ends stopped.
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, QStringLiteral("設定した時間は過ぎています。設定し直してください。"));
        QVERIFY(!forms.form3.get());
        QCOMPARE(form1.record.clockMode, QStringLiteral("unnormal"));
        QCOMPARE(form1.Timer2.interval(), 0);
        QVERIFY(fake.playedSounds.isEmpty());
        QCOMPARE(fake.beeps, 0);
    }

    void anAlarmWithAnEmptyTimeListIsRefusedBeforeAnythingChanges_data()
    {
        QTest::addColumn<int>("emptyList");
        // 1, 2 and 3 choose Combo1, Combo2 or Combo3 to empty.
        QTest::newRow("hour") << 1;
        QTest::newRow("minute") << 2;
        QTest::newRow("second") << 3;
    }
    void anAlarmWithAnEmptyTimeListIsRefusedBeforeAnythingChanges()
    {
        QFETCH(int, emptyList);
        ClockFixture clock;
        clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"), QStringLiteral("00"),
                                           QStringLiteral("00")));
        Form1& form1 = clock.form1();
        const SettingsRecord before = form1.record;
        const QByteArray fileBefore = clock.fake.readSettings();
        Form2* form2 = clock.forms->form2.show();
        form2->DTPicker1->setDate(QDate(2024, 5, 3));
        form2->Text2->setText(QStringLiteral("tea"));
        QComboBox* list = emptyList == 1 ? form2->Combo1 : emptyList == 2 ? form2->Combo2 : form2->Combo3;
        // Index -1 leaves the list with no item, as on a first opening.
        list->setCurrentIndex(-1);
        clock.fake.answerNext(AnswerOk);

        form2->Command1->click();

        QCOMPARE(clock.fake.boxes.size(), 1);
        QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("時刻を選択してください。"));
        QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("再設定してください。"));
        QCOMPARE(clock.fake.boxes[0].style, int(MbOk));
        // The empty list is caught before anything changes: record, both timers and the file stay
        // as before, and the window keeps the typed message.
        QCOMPARE(form1.record, before);
        QCOMPARE(form1.Timer2.interval(), 50);
        QCOMPARE(form1.Timer1.interval(), 100);
        QCOMPARE(clock.fake.readSettings(), fileBefore);
        QCOMPARE(clock.forms->form2.get(), form2);
        QCOMPARE(form2->Text2->text(), QStringLiteral("tea"));
    }

    void theCurrentTimeButtonGivesThisSecond()
    {
        ClockFixture clock;
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7, 400)));
        clock.startWith(alarmSettingsLines(QStringLiteral("2024/06/30"), QStringLiteral("23"), QStringLiteral("59"),
                                           QStringLiteral("59")));
        Form2* form2 = clock.forms->form2.show();
        // Command4 copies today's date and the current time to the second, dropping the 400 ms,
        // and switches to alarm mode.
        form2->Command4->click();
        QCOMPARE(form2->DTPicker1->date(), QDate(2024, 5, 1));
        QCOMPARE(form2->Combo1->currentText(), QStringLiteral("9"));
        QCOMPARE(form2->Combo2->currentText(), QStringLiteral("05"));
        QCOMPARE(form2->Combo3->currentText(), QStringLiteral("07"));
        QVERIFY(form2->Option1->isChecked());

        // Within the same second the moment is still good; a second later it has passed.
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7, 999)));
        // At 9:05:07.999 the copied 9:05:07 is still the same second, so it is accepted.
        form2->Command1->click();
        QVERIFY(!clock.forms->form2.get());
        QCOMPARE(clock.form1().Timer2.interval(), 50);

        form2 = clock.forms->form2.show();
        form2->Command4->click();
        // After advance(1) the time that Command4 just copied is refused, and the window stays
        // open.
        clock.fake.advance(1);
        clock.fake.answerNext(AnswerOk);
        form2->Command1->click();
        QCOMPARE(clock.fake.boxes.size(), 1);
        QVERIFY(clock.forms->form2.get());
    }

    void aStandardOkStopsARunningCountdown()
    {
        ClockFixture clock;
        clock.startWith(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"), QStringLiteral("00"),
                                           QStringLiteral("00")));
        Form1& form1 = clock.form1();
        QCOMPARE(form1.Timer2.interval(), 50);
        Form2* form2 = clock.forms->form2.show();
        // A standard-mode OK stops the countdown and shows the normal face, while the chime flag
        // and message are still saved.
        form2->Option2->click();
        form2->Text2->setText(QStringLiteral("tea"));
        form2->Check1->setChecked(true);
        form2->Command1->click();

        QVERIFY(clock.fake.boxes.isEmpty());
        QCOMPARE(form1.Timer2.interval(), 0);
        QCOMPARE(form1.Timer1.interval(), 100);
        QVERIFY(!showsAlarmFace(form1));
        QCOMPARE(form1.record.clockMode, QStringLiteral("normal"));
        QCOMPARE(form1.record.alarmMessage, QStringLiteral("tea"));
        QCOMPARE(form1.record.chimeEnabled, QStringLiteral("yes"));
        const QStringList saved = savedLines(clock.fake);
        QCOMPARE(saved.value(3), QStringLiteral("normal"));
        QCOMPARE(saved.mid(4, 6), (QStringList{QStringLiteral("2024"), QStringLiteral("05"), QStringLiteral("02"),
                                               QStringLiteral("10"), QStringLiteral("00"), QStringLiteral("00")}));
        QCOMPARE(saved.value(12), QStringLiteral("yes"));
        QVERIFY(!clock.forms->form2.get());
    }

    void theTrayTipFollowsTheChosenMode_data()
    {
        QTest::addColumn<bool>("pendingAlarm");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<bool>("alarmOk");
        QTest::addColumn<int>("timer3");
        QTest::addColumn<int>("timer4");
        // In the tray, an alarm OK runs Timer3 at 500 and stops Timer4, and a standard OK does the
        // reverse with Timer4 at 1000, whatever ran before. On the desktop neither timer runs.
        QTest::newRow("new alarm while counting down in the tray") << true << true << true << 500 << 0;
        QTest::newRow("new alarm while the tray shows the date") << false << true << true << 500 << 0;
        QTest::newRow("standard while counting down in the tray") << true << true << false << 0 << 1000;
        QTest::newRow("standard while the tray shows the date") << false << true << false << 0 << 1000;
        QTest::newRow("new alarm on the desktop") << false << false << true << 0 << 0;
    }
    void theTrayTipFollowsTheChosenMode()
    {
        QFETCH(bool, pendingAlarm);
        QFETCH(bool, inTray);
        QFETCH(bool, alarmOk);
        QFETCH(int, timer3);
        QFETCH(int, timer4);
        ClockFixture clock;
        clock.startWith(pendingAlarm ? alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"),
                                                          QStringLiteral("00"), QStringLiteral("00"))
                                     : typicalSettingsLines());
        Form1& form1 = clock.form1();
        // runInBackground is the step that makes a row an in-tray case.
        if (inTray)
            form1.runInBackground();
        Form2* form2 = clock.forms->form2.show();
        if (alarmOk) {
            form2->Option1->click();
            form2->DTPicker1->setDate(QDate(2024, 5, 3));
            setTime(form2, QStringLiteral("8"), QStringLiteral("00"), QStringLiteral("00"));
        } else {
            form2->Option2->click();
        }
        form2->Command1->click();

        QVERIFY(!clock.forms->form2.get());
        QCOMPARE(form1.Timer3.interval(), timer3);
        QCOMPARE(form1.Timer4.interval(), timer4);
        QCOMPARE(form1.Timer2.interval(), alarmOk ? 50 : 0);
    }

    void aChosenSoundFileGoesIntoItsOwnRow()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form2* form2 = clock.forms->form2.show();
        form2->Text3->setText(QStringLiteral("/sounds/chime.wav"));

        // Command2 puts the chosen file into Text1 only; the chime row's Text3 is not touched.
        clock.fake.chosenFiles.push_back(QStringLiteral("/home/user/アラーム.wav"));
        form2->Command2->click();
        QCOMPARE(form2->Text1->text(), QStringLiteral("/home/user/アラーム.wav"));
        QCOMPARE(form2->Text3->text(), QStringLiteral("/sounds/chime.wav"));

        // Cancelled: the box keeps its text.
        form2->Command6->click();
        // Command6 with nothing queued leaves Text3 as it was.
        QCOMPARE(form2->Text3->text(), QStringLiteral("/sounds/chime.wav"));
        clock.fake.chosenFiles.push_back(QStringLiteral("/home/user/bell.wav"));
        form2->Command6->click();
        QCOMPARE(form2->Text3->text(), QStringLiteral("/home/user/bell.wav"));
        QCOMPARE(form2->Text1->text(), QStringLiteral("/home/user/アラーム.wav"));

        const QStringList request{QStringLiteral("開く"), QStringLiteral("Waveファイル (*.wav)"),
                                  QStringLiteral("*.wav")};
        // Three clicks give three identical requests, the cancelled one included, and choosing a
        // file plays nothing.
        QCOMPARE(clock.fake.fileChooserRequests, (QList<QStringList>{request, request, request}));
        QVERIFY(clock.fake.playedSounds.isEmpty());
    }

    void playPlaysTheBoxAsItStands_data()
    {
        QTest::addColumn<bool>("alarmRow");
        QTest::addColumn<QString>("path");
        // Only an empty box is refused. Two blanks are not trimmed and are passed to playSound as
        // they are.
        QTest::newRow("alarm, a file") << true << "/sounds/alarm.wav";
        QTest::newRow("alarm, typed blanks") << true << "  ";
        QTest::newRow("chime, a file") << false << "/sounds/chime.wav";
        QTest::newRow("alarm, empty") << true << "";
        QTest::newRow("chime, empty") << false << "";
    }
    void playPlaysTheBoxAsItStands()
    {
        QFETCH(bool, alarmRow);
        QFETCH(QString, path);
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form2* form2 = clock.forms->form2.show();
        (alarmRow ? form2->Text1 : form2->Text3)->setText(path);
        // Only the empty rows raise a box, so only they need a queued answer.
        if (path.isEmpty())
            clock.fake.answerNext(AnswerOk);

        (alarmRow ? form2->Command3 : form2->Command5)->click();

        if (path.isEmpty()) {
            QCOMPARE(clock.fake.boxes.size(), 1);
            QCOMPARE(clock.fake.boxes[0].text, QStringLiteral("waveファイルを選択してください。"));
            QCOMPARE(clock.fake.boxes[0].caption, QStringLiteral("Tidewisp"));
            QCOMPARE(clock.fake.boxes[0].style, int(MbOk));
            QVERIFY(clock.fake.playedSounds.isEmpty());
        } else {
            QVERIFY(clock.fake.boxes.isEmpty());
            QCOMPARE(clock.fake.playedSounds, QStringList{path});
        }
        // Neither the refused nor the played path beeps, and the window stays open either way.
        QCOMPARE(clock.fake.beeps, 0);
        QVERIFY(clock.forms->form2.get());
    }

    void aBrokenSoundServiceNamesTheRow()
    {
        // Built with Forms directly so that BrokenSoundPlatform is the platform in use.
        BrokenSoundPlatform fake;
        fake.writeSettings(settingsFileBytes(typicalSettingsLines()));
        Forms forms(fake);
        forms.dialog1.show();
        Form2* form2 = forms.form2.show();
        form2->Text1->setText(QStringLiteral("/sounds/alarm.wav"));
        form2->Text3->setText(QStringLiteral("/sounds/chime.wav"));
        // One Ok is queued per expected box, since each failed play raises exactly one.
        fake.answerNext(AnswerOk);
        fake.answerNext(AnswerOk);
        fake.answerNext(AnswerOk);

        form2->Command3->click();
        form2->Command5->click();
        form2->Command3->click();

        // A repeat press on the alarm button fails again with the same text, and the window stays
        // open through all three failures.
        QCOMPARE(fake.boxes.size(), 3);
        QCOMPARE(fake.boxes[0].text, alarmPlayFailure);
        QCOMPARE(fake.boxes[1].text, chimePlayFailure);
        QCOMPARE(fake.boxes[2].text, alarmPlayFailure);
        for (const RecordedBox& box : fake.boxes) {
            QCOMPARE(box.caption, QStringLiteral("Tidewisp"));
            QCOMPARE(box.style, int(MbOk));
        }
        QCOMPARE(forms.form2.get(), form2);
    }

    void theFontButtonOpensTheFontDialogWhichOutlivesThisOne()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form2* form2 = clock.forms->form2.show();
        form2->Command7->click();
        // The first click opens Form5. The second returns the same window rather than a new one.
        QVERIFY(clock.forms->form5.isVisible());
        Form5* form5 = clock.forms->form5.get();
        form2->Command7->click();
        QCOMPARE(clock.forms->form5.get(), form5);

        const QByteArray fileBefore = clock.fake.readSettings();
        // Closing Form2 destroys it but leaves Form5 open and the settings file unchanged.
        form2->close();
        QVERIFY(!clock.forms->form2.get());
        QVERIFY(clock.forms->form5.isVisible());
        QCOMPARE(clock.fake.readSettings(), fileBefore);
    }

    void theCurrentTimeButtonHasItsTip()
    {
        ClockFixture clock;
        clock.startWith(typicalSettingsLines());
        Form2* form2 = clock.forms->form2.show();
        QCOMPARE(
            form2->Command4->toolTip(),
            QStringLiteral("数分・数時間後のアラーム設定の場合は、このボタンで現在の日時を取得すると容易に日時変更が"
                           "可能です。"));
        QCOMPARE(form2->windowTitle(), QStringLiteral("設定 & アプリ情報"));
        // The counts match the 24 hour items and 60 minute/second items. A non-editable list
        // allows only listed values.
        QCOMPARE(form2->Combo1->count(), 24);
        QCOMPARE(form2->Combo2->count(), 60);
        QVERIFY(!form2->Combo1->isEditable());
    }
};

QTEST_MAIN(Form2Test)
#include "form2_test.moc"
