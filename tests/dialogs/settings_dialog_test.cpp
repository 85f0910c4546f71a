/*
 * Tests the settings dialog against a ModelFixture whose fake platform records settings-file
 * writes, message boxes, file and font chooser requests, sound playback and the current time.
 * Controls looks up the dialog's widgets by object name, so each test acts as a user would:
 * switching mode, picking a date and time, typing paths and a message, then clicking OK or
 * closing. Results are read from the model's settings and alarm state, from the settings file
 * decoded back into lines, and from what the platform logged. Each test queues an answer with
 * answerNext before any click expected to raise a message box.
 */
#include "clock/model_fixture.h"
#include "clock/settings_codec.h"
#include "dialogs/settings_dialog.h"
#include "support/settings_lines.h"
#include "support/visible_texts.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
// Texts the dialog is expected to show: the default alarm message, the box for an empty sound
// path, one playback-failure box per row, and the passed-alarm box with its caption.
const QString defaultMessage = QStringLiteral("設定した日時になりました。");
const QString noWaveText = QStringLiteral("waveファイルを選択してください。");
const QString alarmPlayFailure = QStringLiteral("予期せぬエラーが発生しました。location is at form2command3click");
const QString chimePlayFailure = QStringLiteral("予期せぬエラーが発生しました。location is at form2command5click");
const QString passedText = QStringLiteral("設定した時間は過ぎています。設定し直してください。");
const QString setAgainCaption = QStringLiteral("再設定してください。");

// Decodes the saved bytes and splits them into lines, which the tests index as: 3 mode word, 4 to
// 6 year, month and day, 7 to 9 hour, minute and second, 10 message, 11 alarm sound, 12 chime
// word, 13 chime sound.
QStringList savedLines(const FakePlatform& platform)
{
    return splitSettingsLines(decodeSettingsText(platform.readSettings()));
}

// Finds a child by object name and ends the whole run through qFatal when it is missing. A renamed
// control therefore stops the tests with its name, rather than leading to a null dereference
// later.
template <class T> T* control(const QWidget& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the settings dialog has no %s", name);
    return found;
}

// The dialog's controls as the user sees them, found by name.
struct Controls {
    // Looks up each control once at construction; a dialog lacking any one of these names ends the
    // run inside control.
    explicit Controls(const SettingsDialog& d)
        : clockMode(control<QRadioButton>(d, "clockModeOption_")),
          alarmMode(control<QRadioButton>(d, "alarmModeOption_")), date(control<QDateEdit>(d, "alarmDateEdit_")),
          hour(control<QComboBox>(d, "hourList_")), minute(control<QComboBox>(d, "minuteList_")),
          second(control<QComboBox>(d, "secondList_")), secondUnit(control<QLabel>(d, "secondUnitLabel_")),
          alarmSound(control<QLineEdit>(d, "alarmSoundEdit_")),
          chooseAlarmSound(control<QPushButton>(d, "chooseAlarmSoundButton_")),
          playAlarmSound(control<QPushButton>(d, "playAlarmSoundButton_")),
          message(control<QLineEdit>(d, "messageEdit_")), chime(control<QCheckBox>(d, "chimeBox_")),
          chimeSound(control<QLineEdit>(d, "chimeSoundEdit_")),
          chooseChimeSound(control<QPushButton>(d, "chooseChimeSoundButton_")),
          playChimeSound(control<QPushButton>(d, "playChimeSoundButton_")),
          fonts(control<QPushButton>(d, "fontsButton_")), ok(control<QPushButton>(d, "okButton_")),
          currentTime(control<QPushButton>(d, "useCurrentTimeButton_"))
    {
    }

    // Selects each list's item by its exact text. findText gives -1 for a text the list lacks,
    // which clears the selection, and the comparison then reports the mismatch. Hours are unpadded
    // and minutes and seconds are padded, so a call reads setTime("7", "45", "05").
    void setTime(const QString& h, const QString& m, const QString& s) const
    {
        for (const auto& [list, text] : {std::pair{hour, h}, std::pair{minute, m}, std::pair{second, s}}) {
            list->setCurrentIndex(list->findText(text));
            QCOMPARE(list->currentText(), text);
        }
    }

    QRadioButton* clockMode;
    QRadioButton* alarmMode;
    QDateEdit* date;
    QComboBox* hour;
    QComboBox* minute;
    QComboBox* second;
    QLabel* secondUnit;
    QLineEdit* alarmSound;
    QPushButton* chooseAlarmSound;
    QPushButton* playAlarmSound;
    QLineEdit* message;
    QCheckBox* chime;
    QLineEdit* chimeSound;
    QPushButton* chooseChimeSound;
    QPushButton* playChimeSound;
    QPushButton* fonts;
    QPushButton* ok;
    QPushButton* currentTime;
};

// Whether a control lies inside the window's client area, where the user can reach it.
bool withinWindow(const QWidget& dialog, const QWidget* control)
{
    // Both rectangles are in the dialog's own coordinates only when the control's parent is the
    // dialog. A control that a narrowed window cuts through or leaves out fails the containment
    // check.
    return dialog.rect().contains(control->geometry());
}
} // namespace

class SettingsDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void aFirstOpeningShowsTheStandardLayout()
    {
        ModelFixture fixture;
        QStringList lines = typicalSettingsLines();
        for (int line : {7, 8, 9, 10})
            lines[line] = QString();
        fixture.start(lines);
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);

        QVERIFY(c.clockMode->isChecked());
        QVERIFY(!c.alarmMode->isChecked());
        QCOMPARE(c.date->date(), QDate(2024, 5, 1));
        for (QComboBox* list : {c.hour, c.minute, c.second}) {
            QCOMPARE(list->currentIndex(), -1);
            QVERIFY(list->isHidden());
        }
        QVERIFY(c.date->isHidden());
        QVERIFY(c.secondUnit->isHidden());
        QCOMPARE(c.message->text(), defaultMessage);

        // The narrow window ends before the right panel and keeps the left one whole.
        for (const QWidget* hidden : std::initializer_list<const QWidget*>{c.currentTime, c.alarmSound, c.message})
            QVERIFY(hidden->geometry().left() >= dialog.width());
        for (const QWidget* shown : std::initializer_list<const QWidget*>{c.playChimeSound, c.ok, c.chime, c.fonts})
            QVERIFY(withinWindow(dialog, shown));

        // An OK keeps the default message the user saw.
        c.ok->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(fixture.model.settings().alarmMessage, defaultMessage);
        QCOMPARE(savedLines(fixture.platform).value(10), defaultMessage);
    }

    // Stored hours are matched by value, so 08 and 00 select 8 and 0. A stored 24 has no item,
    // leaving the list empty and its current text empty.
    void theHourListShowsTheStoredHour_data()
    {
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
    // Only the hour line changes. The dialog is never shown, because the selection is read
    // straight after construction.
    void theHourListShowsTheStoredHour()
    {
        QFETCH(QString, storedHour);
        QFETCH(QString, shownHour);
        ModelFixture fixture;
        QStringList lines = typicalSettingsLines();
        lines[7] = storedHour;
        fixture.start(lines);
        SettingsDialog dialog(fixture.model, fixture.platform);
        QCOMPARE(control<QComboBox>(dialog, "hourList_")->currentText(), shownHour);
    }

    // alarmSettingsLines gives the date, the time and the message wake up; the sound and chime
    // lines are set here so that every alarm control has a value to show.
    void anAlarmOpeningShowsTheStoredAlarm()
    {
        ModelFixture fixture;
        QStringList lines = alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("8"), QStringLiteral("05"),
                                               QStringLiteral("07"));
        lines[11] = QStringLiteral("/sounds/alarm.wav");
        lines[12] = QStringLiteral("yes");
        lines[13] = QStringLiteral("/sounds/chime.wav");
        fixture.start(lines);
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);

        QVERIFY(c.alarmMode->isChecked());
        QCOMPARE(c.date->date(), QDate(2024, 5, 2));
        // The picker shows the date as, for example, 2024/05/02 and opens a calendar popup.
        QCOMPARE(c.date->displayFormat(), QStringLiteral("yyyy/MM/dd"));
        QVERIFY(c.date->calendarPopup());
        QCOMPARE(c.hour->currentText(), QStringLiteral("8"));
        QCOMPARE(c.minute->currentText(), QStringLiteral("05"));
        QCOMPARE(c.second->currentText(), QStringLiteral("07"));
        QCOMPARE(c.message->text(), QStringLiteral("wake up"));
        QCOMPARE(c.alarmSound->text(), QStringLiteral("/sounds/alarm.wav"));
        QVERIFY(c.chime->isChecked());
        QCOMPARE(c.chimeSound->text(), QStringLiteral("/sounds/chime.wav"));
        QVERIFY(!c.hour->isHidden());
        QVERIFY(!c.date->isHidden());
        QVERIFY(!c.secondUnit->isHidden());
        for (const QWidget* shown :
             std::initializer_list<const QWidget*>{c.currentTime, c.playAlarmSound, c.message, c.playChimeSound})
            QVERIFY(withinWindow(dialog, shown));
    }

    // Clicking alarm mode while already in it keeps the picked date. Leaving for clock mode and
    // coming back resets the picker to the stored 2024/05/02 and restores the full width. Only the
    // window changes: the model's settings stay equal to before, and no message box is raised.
    void theModeSwitchChangesTheLayoutAndResetsThePicker()
    {
        ModelFixture fixture;
        fixture.start(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"), QStringLiteral("00"),
                                         QStringLiteral("00")));
        const Settings before = fixture.model.settings();
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);
        const int wide = dialog.width();

        // Clicking the mode already chosen keeps a date just picked.
        c.date->setDate(QDate(2024, 6, 1));
        c.alarmMode->click();
        QCOMPARE(c.date->date(), QDate(2024, 6, 1));

        c.clockMode->click();
        QVERIFY(dialog.width() < wide);
        QVERIFY(c.date->isHidden());
        QVERIFY(c.second->isHidden());
        QVERIFY(c.secondUnit->isHidden());
        QVERIFY(!withinWindow(dialog, c.currentTime));

        c.alarmMode->click();
        QCOMPARE(dialog.width(), wide);
        QVERIFY(!c.date->isHidden());
        QVERIFY(!c.secondUnit->isHidden());
        QCOMPARE(c.date->date(), QDate(2024, 5, 2));
        QVERIFY(fixture.model.settings() == before);
        QVERIFY(fixture.platform.boxes.isEmpty());
    }

    // With no settings file the model's alarm date reads Text2, which is no date. The picker
    // therefore keeps its own date at opening and again on switching to alarm mode.
    void beforeAnyAlarmDateWasStoredThePickerKeepsItsDate()
    {
        ModelFixture fixture;
        fixture.start(); // no settings file yet
        QCOMPARE(fixture.model.settings().alarmDate, QStringLiteral("Text2"));
        SettingsDialog dialog(fixture.model, fixture.platform);
        const Controls c(dialog);
        QCOMPARE(c.date->date(), QDate(2024, 5, 1));
        c.date->setDate(QDate(2024, 7, 7));
        c.alarmMode->click();
        QCOMPARE(c.date->date(), QDate(2024, 7, 7));
        QVERIFY(!c.date->isHidden());
    }

    // OK in alarm mode with a future date raises no box, closes, starts the countdown at the
    // chosen moment and writes every choice to the file.
    void anAcceptedAlarmSavesEveryChoiceAndCloses()
    {
        ModelFixture fixture;
        fixture.start(typicalSettingsLines());
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);
        c.alarmMode->click();
        c.date->setDate(QDate(2024, 5, 3));
        c.setTime(QStringLiteral("7"), QStringLiteral("45"), QStringLiteral("30"));
        c.message->setText(QStringLiteral("tea"));
        c.alarmSound->setText(QStringLiteral("/sounds/alarm.wav"));
        c.chime->setChecked(true);
        c.chimeSound->setText(QStringLiteral("/sounds/chime.wav"));

        c.ok->click();

        QVERIFY(fixture.platform.boxes.isEmpty());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(fixture.model.alarmState(), AlarmState::CountingDown);
        QCOMPARE(fixture.model.alarmMoment(), QDateTime(QDate(2024, 5, 3), QTime(7, 45, 30)));
        const QStringList saved = savedLines(fixture.platform);
        QCOMPARE(saved.mid(3, 11),
                 (QStringList{QStringLiteral("unnormal"), QStringLiteral("2024"), QStringLiteral("05"),
                              QStringLiteral("03"), QStringLiteral("7"), QStringLiteral("45"), QStringLiteral("30"),
                              QStringLiteral("tea"), QStringLiteral("/sounds/alarm.wav"), QStringLiteral("yes"),
                              QStringLiteral("/sounds/chime.wav")}));
    }

    // Now is 11:00 on the picker's day, 2024/05/01, so 10:30 has already passed. OK raises one
    // box, keeps the dialog open in alarm mode with each edit intact, and leaves the file bytes
    // unchanged.
    void aPassedAlarmKeepsTheDialogOpenWithItsEdits()
    {
        ModelFixture fixture;
        fixture.platform.setNow(QDateTime(QDate(2024, 5, 1), QTime(11, 0, 0)));
        fixture.start(typicalSettingsLines());
        const QByteArray fileBefore = fixture.platform.readSettings();
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);
        c.alarmMode->click();
        c.setTime(QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("00"));
        c.message->setText(QStringLiteral("tea"));
        // Queues the answer for the passed-alarm box that this OK is expected to raise.
        fixture.platform.answerNext(MessageAnswer::Ok);

        c.ok->click();

        QCOMPARE(fixture.platform.boxes.size(), 1);
        QCOMPARE(fixture.platform.boxes[0].text, passedText);
        QCOMPARE(fixture.platform.boxes[0].caption, setAgainCaption);
        QVERIFY(dialog.isVisible());
        QVERIFY(c.alarmMode->isChecked());
        QCOMPARE(c.message->text(), QStringLiteral("tea"));
        QCOMPARE(c.hour->currentText(), QStringLiteral("10"));
        QCOMPARE(fixture.platform.readSettings(), fileBefore);

        // The same dialog takes a corrected time.
        c.setTime(QStringLiteral("12"), QStringLiteral("30"), QStringLiteral("00"));
        // 12:30 is later than 11:00, so the second OK raises no further box, closes, and saves the
        // corrected time together with the message typed earlier.
        c.ok->click();
        QCOMPARE(fixture.platform.boxes.size(), 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(savedLines(fixture.platform).mid(7, 4), (QStringList{QStringLiteral("12"), QStringLiteral("30"),
                                                                      QStringLiteral("00"), QStringLiteral("tea")}));
    }

    // Each row clears one time list to index -1 before clicking OK.
    void anEmptyTimeListKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("emptyList");
        QTest::newRow("hour") << "hourList_";
        QTest::newRow("minute") << "minuteList_";
        QTest::newRow("second") << "secondList_";
    }
    // Starts from a stored alarm that is counting down. An empty list makes OK raise one box and
    // refuse, so the model keeps its settings and the countdown goes on.
    void anEmptyTimeListKeepsTheDialogOpen()
    {
        QFETCH(QString, emptyList);
        ModelFixture fixture;
        fixture.start(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"), QStringLiteral("00"),
                                         QStringLiteral("00")));
        const Settings before = fixture.model.settings();
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        // The data row supplies the object name, so the same test clears the hour, minute or
        // second list in turn.
        dialog.findChild<QComboBox*>(emptyList)->setCurrentIndex(-1);
        fixture.platform.answerNext(MessageAnswer::Ok);

        control<QPushButton>(dialog, "okButton_")->click();

        QCOMPARE(fixture.platform.boxes.size(), 1);
        QCOMPARE(fixture.platform.boxes[0].text, QStringLiteral("時刻を選択してください。"));
        QVERIFY(dialog.isVisible());
        QVERIFY(fixture.model.settings() == before);
        QCOMPARE(fixture.model.alarmState(), AlarmState::CountingDown);
    }

    // The button copies now into the date and time lists to the second, dropping the 400 ms, and
    // switches to alarm mode. The stored June alarm is replaced.
    void theCurrentTimeButtonGivesThisSecond()
    {
        ModelFixture fixture;
        fixture.platform.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7, 400)));
        fixture.start(alarmSettingsLines(QStringLiteral("2024/06/30"), QStringLiteral("23"), QStringLiteral("59"),
                                         QStringLiteral("59")));
        {
            SettingsDialog dialog(fixture.model, fixture.platform);
            dialog.show();
            const Controls c(dialog);
            c.currentTime->click();
            QCOMPARE(c.date->date(), QDate(2024, 5, 1));
            QCOMPARE(c.hour->currentText(), QStringLiteral("9"));
            QCOMPARE(c.minute->currentText(), QStringLiteral("05"));
            QCOMPARE(c.second->currentText(), QStringLiteral("07"));
            QVERIFY(c.alarmMode->isChecked());

            // Within the same second the moment is still good.
            fixture.platform.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7, 999)));
            // Now is 9:05:07.999 and the lists hold 9:05:07, yet OK still accepts the moment,
            // because it is within the same second.
            c.ok->click();
            QVERIFY(fixture.platform.boxes.isEmpty());
            QVERIFY(!dialog.isVisible());
        }

        // A second later it has passed.
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);
        c.currentTime->click();
        // Moves the fake clock one second on, to 9:05:08.999, past the 9:05:07 the button filled
        // in, so OK must refuse.
        fixture.platform.advance(1);
        fixture.platform.answerNext(MessageAnswer::Ok);
        c.ok->click();
        QCOMPARE(fixture.platform.boxes.size(), 1);
        QCOMPARE(fixture.platform.boxes[0].text, passedText);
        QVERIFY(dialog.isVisible());
    }

    // Starts from a counting-down alarm. Clock-mode OK sets the alarm state to None and the face
    // to the clock, while the alarm controls are saved even though they are hidden.
    void aStandardOkEndsTheCountdownAndKeepsTheHiddenAlarm()
    {
        ModelFixture fixture;
        fixture.start(alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("10"), QStringLiteral("00"),
                                         QStringLiteral("00")));
        QCOMPARE(fixture.model.alarmState(), AlarmState::CountingDown);
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);
        c.clockMode->click();
        c.message->setText(QStringLiteral("tea"));
        c.chime->setChecked(true);

        c.ok->click();

        QVERIFY(fixture.platform.boxes.isEmpty());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(fixture.model.alarmState(), AlarmState::None);
        QCOMPARE(fixture.model.face(), Face::Clock);
        // The alarm fields are saved as the hidden controls hold them.
        QCOMPARE(savedLines(fixture.platform).mid(3, 10),
                 (QStringList{QStringLiteral("normal"), QStringLiteral("2024"), QStringLiteral("05"),
                              QStringLiteral("02"), QStringLiteral("10"), QStringLiteral("00"), QStringLiteral("00"),
                              QStringLiteral("tea"), QString(), QStringLiteral("yes")}));
    }

    // The fake file chooser returns queued paths in turn, and a click with nothing queued leaves
    // the box as it was. Each pick fills only the row whose button was clicked.
    void aChosenSoundFileGoesIntoItsOwnRow()
    {
        ModelFixture fixture;
        fixture.start(typicalSettingsLines());
        SettingsDialog dialog(fixture.model, fixture.platform);
        const Controls c(dialog);
        c.chimeSound->setText(QStringLiteral("/sounds/chime.wav"));

        fixture.platform.chosenFiles.push_back(QStringLiteral("/home/user/アラーム.wav"));
        c.chooseAlarmSound->click();
        QCOMPARE(c.alarmSound->text(), QStringLiteral("/home/user/アラーム.wav"));
        QCOMPARE(c.chimeSound->text(), QStringLiteral("/sounds/chime.wav"));

        // Cancelled: the box keeps its text.
        c.chooseChimeSound->click();
        QCOMPARE(c.chimeSound->text(), QStringLiteral("/sounds/chime.wav"));
        fixture.platform.chosenFiles.push_back(QStringLiteral("/home/user/bell.wav"));
        c.chooseChimeSound->click();
        QCOMPARE(c.chimeSound->text(), QStringLiteral("/home/user/bell.wav"));
        QCOMPARE(c.alarmSound->text(), QStringLiteral("/home/user/アラーム.wav"));

        const QStringList request{QStringLiteral("開く"), QStringLiteral("Waveファイル (*.wav)"),
                                  QStringLiteral("*.wav")};
        // Each of the three clicks, the cancelled one included, asks the chooser with the same
        // title, filter and pattern.
        QCOMPARE(fixture.platform.fileChooserRequests, (QList<QStringList>{request, request, request}));
        // Choosing a file never previews it; only the play buttons play.
        QVERIFY(fixture.platform.playedSounds.isEmpty());
    }

    // Only an empty box is refused: two blanks count as a path and are played as typed. A path
    // listed as unplayable makes playback fail, and the failure box text names the row whose play
    // button was clicked.
    void playPlaysTheBoxAsItStands_data()
    {
        QTest::addColumn<bool>("alarmRow");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("alarm, a file") << true << "/sounds/alarm.wav" << true << "";
        QTest::newRow("alarm, typed blanks") << true << "  " << true << "";
        QTest::newRow("chime, a file") << false << "/sounds/chime.wav" << true << "";
        QTest::newRow("alarm, empty") << true << "" << true << noWaveText;
        QTest::newRow("chime, empty") << false << "" << true << noWaveText;
        QTest::newRow("alarm, unplayable") << true << "/sounds/broken.wav" << false << alarmPlayFailure;
        QTest::newRow("chime, unplayable") << false << "/sounds/broken.wav" << false << chimePlayFailure;
    }
    void playPlaysTheBoxAsItStands()
    {
        QFETCH(bool, alarmRow);
        QFETCH(QString, path);
        QFETCH(bool, playable);
        QFETCH(QString, boxText);
        ModelFixture fixture;
        fixture.start(typicalSettingsLines());
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);
        (alarmRow ? c.alarmSound : c.chimeSound)->setText(path);
        // Marks the path as unplayable on the fake platform, so playback of it fails.
        if (!playable)
            fixture.platform.unplayableSounds << path;
        // An answer is queued only for rows that expect a box, so a box raised by an unexpected
        // row shows up in the box count.
        if (!boxText.isEmpty())
            fixture.platform.answerNext(MessageAnswer::Ok);

        (alarmRow ? c.playAlarmSound : c.playChimeSound)->click();

        // An empty path plays nothing. Any other text is handed to playback once, exactly as it
        // stands, including a failing one.
        QCOMPARE(fixture.platform.playedSounds, path.isEmpty() ? QStringList() : QStringList{path});
        // The alarm's preview sounds as the alarm will, so that the user hears it at the alarm's volume.
        const QList<SoundRole> roles{alarmRow ? SoundRole::Alarm : SoundRole::Chime};
        QCOMPARE(fixture.platform.playedRoles, path.isEmpty() ? QList<SoundRole>() : roles);
        // Rows without box text must raise no box at all; the others raise exactly one, with the
        // program name as caption and a single OK button.
        if (boxText.isEmpty()) {
            QVERIFY(fixture.platform.boxes.isEmpty());
        } else {
            QCOMPARE(fixture.platform.boxes.size(), 1);
            QCOMPARE(fixture.platform.boxes[0].text, boxText);
            QCOMPARE(fixture.platform.boxes[0].caption, QStringLiteral("Tidewisp"));
            QCOMPARE(fixture.platform.boxes[0].buttons, MessageButtons::Ok);
        }
        // Neither a refusal nor a failure beeps, and the dialog stays open in every row.
        QCOMPARE(fixture.platform.beeps, 0);
        QVERIFY(dialog.isVisible());
    }

    // Each click of the font button only emits fontsRequested and leaves the dialog open. Closing
    // without OK drops the mode and message edits, so the settings and the file bytes stay as
    // before.
    void theFontButtonAsksForTheFontDialogAndClosingSavesNothing()
    {
        ModelFixture fixture;
        fixture.start(typicalSettingsLines());
        const QByteArray fileBefore = fixture.platform.readSettings();
        const Settings before = fixture.model.settings();
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);
        QSignalSpy fontsRequested(&dialog, &SettingsDialog::fontsRequested);

        c.fonts->click();
        c.fonts->click();
        QCOMPARE(fontsRequested.size(), 2);
        QVERIFY(dialog.isVisible());

        c.alarmMode->click();
        c.message->setText(QStringLiteral("tea"));
        dialog.close();
        QVERIFY(fixture.model.settings() == before);
        QCOMPARE(fixture.platform.readSettings(), fileBefore);
    }

    // The hour list holds 24 unpadded items, the minute list 60, and seconds are zero-padded. The
    // hour list is not editable, so only its own items can be chosen.
    void theWindowKeepsItsTexts()
    {
        ModelFixture fixture;
        fixture.start(typicalSettingsLines());
        SettingsDialog dialog(fixture.model, fixture.platform);
        const Controls c(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("設定 & アプリ情報"));
        QCOMPARE(
            c.currentTime->toolTip(),
            QStringLiteral("数分・数時間後のアラーム設定の場合は、このボタンで現在の日時を取得すると容易に日時変更が"
                           "可能です。"));
        QCOMPARE(c.ok->text(), QStringLiteral("O K"));
        QCOMPARE(c.hour->count(), 24);
        QCOMPARE(c.hour->itemText(9), QStringLiteral("9"));
        QCOMPARE(c.minute->count(), 60);
        QCOMPARE(c.second->itemText(5), QStringLiteral("05"));
        QVERIFY(!c.hour->isEditable());
    }

    // Each entry gives a kind and its text. The test passes only when unlikeDesign returns an
    // empty string for the dialog against this list.
    void theWindowShowsEveryTextAsDesigned()
    {
        ModelFixture fixture;
        fixture.start(typicalSettingsLines());
        SettingsDialog dialog(fixture.model, fixture.platform);
        QCOMPARE(
            unlikeDesign(
                dialog, {QStringLiteral("caption: 設定 & アプリ情報"),
                         QStringLiteral("label: Tidewisp"),
                         QStringLiteral("label: モード切替"),
                         QStringLiteral("button: 標準時計モード"),
                         QStringLiteral("button: アラームモード"),
                         QStringLiteral("label: 時"),
                         QStringLiteral("label: 分"),
                         QStringLiteral("label: 秒"),
                         QStringLiteral("label: 時報設定"),
                         QStringLiteral("button: 時報設定　（00＆30）"),
                         QStringLiteral("label: 時報音"),
                         QStringLiteral("button: ..."),
                         QStringLiteral("button: 再生"),
                         QStringLiteral("button: フォント設定"),
                         QStringLiteral("button: O K"),
                         QStringLiteral("label: アラーム設定"),
                         QStringLiteral("label: Quillora"),
                         QStringLiteral("label: サウンド設定(設定日時になった時再生します)"),
                         QStringLiteral("label: Waveファイル選択"),
                         QStringLiteral("button: ..."),
                         QStringLiteral("button: 再生"),
                         QStringLiteral("label: 設定日時になった時に表示するメッセージ"),
                         QStringLiteral(
                             "label: 　標準時計モードとアラームモードに切り替えることができます。アラームモードの場合、"
                             "現在の時点から指定した日時まであとどのくらいの時間があるかを表示します。"),
                         QStringLiteral("button: 現在日時をアラーム設定する"),
                         QStringLiteral(
                             "tip: 数分・数時間後のアラーム設定の場合は、このボタンで現在の日時を取得すると容易に日時"
                             "変更が可能です。")}),
            QString());
        // Three plain lines part the areas.
        QList<const QFrame*> lines;
        // Only frames shaped as horizontal or vertical lines are counted, which leaves out labels
        // and other frames with other shapes.
        for (const QFrame* frame : dialog.findChildren<QFrame*>()) {
            if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)
                lines << frame;
        }
        // Exactly three such lines, each drawn plain without a sunken or raised shadow.
        QCOMPARE(lines.size(), 3);
        for (const QFrame* line : lines)
            QCOMPARE(line->frameShadow(), QFrame::Plain);
        // The picker's calendar starts its weeks on Sunday, as the calendar window does.
        QCOMPARE(Controls(dialog).date->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
    }

    // The chime and both sounds go from the file into the dialog and back out through OK, in either mode.
    void theSoundsAndTheChimeGoThroughTheDialog_data()
    {
        // Only the exact word yes ticks the chime box, in either mode: Yes and an empty line both
        // leave it clear.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("chimeWord");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("clock mode, yes") << "normal"
                                         << "yes" << true;
        QTest::newRow("clock mode, no") << "normal"
                                        << "no" << false;
        QTest::newRow("alarm mode, Yes is no yes") << "unnormal"
                                                   << "Yes" << false;
        QTest::newRow("alarm mode, empty") << "unnormal"
                                           << "" << false;
    }
    void theSoundsAndTheChimeGoThroughTheDialog()
    {
        QFETCH(QString, mode);
        QFETCH(QString, chimeWord);
        QFETCH(bool, ticked);
        ModelFixture fixture;
        QStringList lines = alarmSettingsLines(QStringLiteral("2024/05/02"), QStringLiteral("8"), QStringLiteral("05"),
                                               QStringLiteral("07"));
        lines[3] = mode;
        lines[11] = QStringLiteral("/sounds/alarm.wav");
        lines[12] = chimeWord;
        lines[13] = QStringLiteral("/sounds/chime.wav");
        fixture.start(lines);
        SettingsDialog dialog(fixture.model, fixture.platform);
        dialog.show();
        const Controls c(dialog);
        QCOMPARE(c.alarmSound->text(), QStringLiteral("/sounds/alarm.wav"));
        QCOMPARE(c.chimeSound->text(), QStringLiteral("/sounds/chime.wav"));
        QCOMPARE(c.chime->isChecked(), ticked);

        c.alarmSound->setText(QStringLiteral("/sounds/new alarm.wav"));
        c.chimeSound->setText(QStringLiteral("/sounds/new chime.wav"));
        // Flipping the tick shows that the saved chime word follows the box, not the word
        // originally in the file.
        c.chime->setChecked(!ticked);
        c.ok->click();
        QVERIFY(fixture.platform.boxes.isEmpty());
        const Settings& settings = fixture.model.settings();
        QCOMPARE(settings.alarmSound, QStringLiteral("/sounds/new alarm.wav"));
        QCOMPARE(settings.chimeSound, QStringLiteral("/sounds/new chime.wav"));
        QCOMPARE(settings.chimeEnabled, !ticked);
        QCOMPARE(savedLines(fixture.platform).mid(11, 3),
                 (QStringList{QStringLiteral("/sounds/new alarm.wav"),
                              !ticked ? QStringLiteral("yes") : QStringLiteral("no"),
                              QStringLiteral("/sounds/new chime.wav")}));
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
