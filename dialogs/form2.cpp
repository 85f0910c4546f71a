/*
 * Builds the settings and alarm window and fills it from the clock window's settings record on
 * Form_Load. Form_Load sets the mode buttons with their signals blocked, so the window width and
 * the visibility of the date and time controls follow the stored mode. After that, the toggled
 * handlers change them as the user switches. The OK handler does several things in turn: it checks
 * the time lists, switches the clock window through its own click handlers, sets its timers,
 * writes and saves the record, and unloads this window. The two sound rows share one chooser
 * helper and one player helper, which differ only in the path box and the failure text.
 */
#include "dialogs/form2.h"

#include "alarm/countdown.h"
#include "clock/clock_text.h"
#include "clock/form1.h"
#include "clock/forms.h"
#include "clock/twips.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/form5.h"
#include "dialogs/settings_dialog_logic.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <exception>

namespace tidewisp
{

namespace
{
// The design's window widths include a Windows dialog frame; this much of them is not client area.
constexpr int designFrameTwips = 7935 - 7800;
// The client height is the same in both modes; only the width changes.
constexpr int clientHeightTwips = 3750;

const QString alarmPassedText = QStringLiteral("設定した時間は過ぎています。設定し直してください。");
const QString emptyTimeText = QStringLiteral("時刻を選択してください。");
const QString setAgainCaption = QStringLiteral("再設定してください。");
const QString noWaveText = QStringLiteral("waveファイルを選択してください。");
// The two failure texts belong to the two play buttons; each button passes its own text to
// playSoundFile.
const QString alarmPlayFailure = QStringLiteral("予期せぬエラーが発生しました。location is at form2command3click");
const QString chimePlayFailure = QStringLiteral("予期せぬエラーが発生しました。location is at form2command5click");

// A selection-only list shows one of its items or nothing.
void selectItem(QComboBox* list, const QString& text)
{
    // findText gives -1 when the text is no item, and index -1 clears the shown choice. So a
    // stored value that matches no item leaves the list empty rather than on a wrong item.
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QComboBox* timeList(QWidget* parent, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->addItems(items);
    // Lists start with no choice, so an untouched list has empty current text.
    list->setCurrentIndex(-1);
    list->setMaxVisibleItems(12);
    return list;
}

void separator(QWidget* parent, int left, int top, int width, int height)
{
    auto* line = new QFrame(parent);
    // The longer side picks the orientation: 3900 by 30 gives a horizontal line, 30 by 3630 a
    // vertical one.
    line->setFrameShape(width > height ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twipsRect(left, top, width, height));
}
} // namespace

Form2::Form2(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("設定 & アプリ情報"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    buildControls();
    // This narrow width holds until Form_Load sets the width for the stored mode.
    setWidthTwips(standardWidthTwips);
}

void Form2::buildControls()
{
    // Path boxes are editable, so a path can also be typed instead of chosen.
    const auto pathBox = [this](int left, int top, int width, int height) {
        auto* box = new QLineEdit(this);
        placeAt(box, left, top, width, height);
        return box;
    };

    Label2 = new QLabel(programTitle, this);
    QFont heading(QStringLiteral("Arial Black"), 12);
    heading.setWeight(QFont::Black);
    Label2->setFont(heading);
    placeAt(Label2, 0, 180, 3015, 330);

    Label5 = addLabel(this, QStringLiteral("モード切替"), 120, 780, 825, 180);
    Option2 = new QRadioButton(QStringLiteral("標準時計モード"), this);
    placeAt(Option2, 960, 780, 2655, 195);
    Option1 = new QRadioButton(QStringLiteral("アラームモード"), this);
    placeAt(Option1, 960, 1080, 2655, 195);

    DTPicker1 = new QDateEdit(this);
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // The drop-down calendar speaks the language of the rest of the dialog, whatever the desktop's locale.
    DTPicker1->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    placeAt(DTPicker1, 960, 1320, 1635, 255);

    Combo1 = timeList(this, hourItems());
    placeAt(Combo1, 960, 1680, 675, 300);
    Label4 = addLabel(this, QStringLiteral("時"), 1680, 1800, 180, 180);
    Combo2 = timeList(this, minuteSecondItems());
    placeAt(Combo2, 1920, 1680, 675, 300);
    Label6 = addLabel(this, QStringLiteral("分"), 2640, 1800, 180, 180);
    Combo3 = timeList(this, minuteSecondItems());
    placeAt(Combo3, 2880, 1680, 675, 300);
    Label7 = addLabel(this, QStringLiteral("秒"), 3600, 1800, 180, 180);

    Label12 = addLabel(this, QStringLiteral("時報設定"), 120, 2340, 720, 180);
    Check1 = new QCheckBox(QStringLiteral("時報設定　（00＆30）"), this);
    placeAt(Check1, 960, 2340, 2055, 195);
    Label13 = addLabel(this, QStringLiteral("時報音"), 120, 2640, 540, 180);
    Text3 = pathBox(960, 2640, 1935, 270);
    Command6 = addButton(this, QStringLiteral("..."), 2940, 2640, 315, 255);
    Command5 = addButton(this, QStringLiteral("再生"), 3300, 2640, 615, 255);

    Command7 = addButton(this, QStringLiteral("フォント設定"), 600, 3180, 1275, 315);
    Command1 = addButton(this, QStringLiteral("O K"), 2160, 3180, 1275, 315);

    Label14 = addLabel(this, QStringLiteral("アラーム設定"), 4140, 420, 3675, 270);
    Label3 = addLabel(this, makerName, 5220, 0, 2520, 270);
    Label9 = addLabel(this, QStringLiteral("サウンド設定(設定日時になった時再生します)"), 4200, 780, 3480, 180);
    Label10 = addLabel(this, QStringLiteral("Waveファイル選択"), 4620, 1080, 1380, 180);
    Text1 = pathBox(4620, 1260, 1935, 270);
    Command2 = addButton(this, QStringLiteral("..."), 6600, 1260, 315, 255);
    Command3 = addButton(this, QStringLiteral("再生"), 6960, 1260, 615, 255);
    Label11 = addLabel(this, QStringLiteral("設定日時になった時に表示するメッセージ"), 4200, 1740, 3180, 180);
    Text2 = pathBox(4620, 1980, 2955, 315);

    Label8 = addNote(
        this,
        QStringLiteral("　標準時計モードとアラームモードに切り替えることができます。アラームモードの場合、現在の"
                       "時点から指定した日時まであとどのくらいの時間があるかを表示します。"),
        4320, 2400, 3375, 795);

    Command4 = addButton(this, QStringLiteral("現在日時をアラーム設定する"), 4440, 3300, 3195, 255);
    Command4->setToolTip(QStringLiteral("数分・数時間後のアラーム設定の場合は、このボタンで現在の日時を取得すると容易に"
                                        "日時変更が可能です。"));

    separator(this, 60, 600, 3900, 30);
    separator(this, 60, 2190, 3900, 30);
    separator(this, 4050, 60, 30, 3630);

    // Only a change of mode switches: clicking the mode already chosen must not reset a date just picked.
    connect(Option1, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            Option2_Click();
    });
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form2::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form2::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form2::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form2::Command7_Click);
}

void Form2::showAlarmControls(bool visible)
{
    // Only the date and time controls are hidden. The right-panel sound and message rows stay
    // visible but fall outside the narrow width.
    for (QWidget* control : std::initializer_list<QWidget*>{DTPicker1, Label4, Label6, Label7, Combo1, Combo2, Combo3})
        control->setVisible(visible);
}

void Form2::setWidthTwips(int widthTwips)
{
    // Example: 7935 less the 135-twip frame gives a 7800-twip client width in alarm mode. 4095
    // gives 3960, which ends before the vertical separator at 4050.
    setFixedSize(px(widthTwips - designFrameTwips), px(clientHeightTwips));
}

// Reads the record at call time, so it shows the last saved alarm date, not what the controls
// hold.
void Form2::setPickerToAlarmDate()
{
    // A date the picker cannot take leaves it where it is.
    if (const auto date = dateFromAlarmText(forms_.form1().record.alarmDate))
        DTPicker1->setDate(*date);
}

// ---- Opening and the mode switch ----

void Form2::Form_Load()
{
    const SettingsRecord& record = forms_.form1().record;
    // Today comes first, so the picker keeps it in clock mode or when the stored alarm date cannot
    // be read.
    DTPicker1->setDate(forms_.platform.now().date());

    // The hour goes through hourForList before matching; minute and second are matched as stored.
    selectItem(Combo1, hourForList(record.alarmHour));
    selectItem(Combo2, record.alarmMinute);
    selectItem(Combo3, record.alarmSecond);
    Text1->setText(record.alarmSound);
    Text3->setText(record.chimeSound);
    // The chime flag is a stored word: only words::yes checks the box, and any other value leaves
    // it clear.
    Check1->setChecked(record.chimeEnabled == words::yes);
    Text2->setText(messageForDialog(record.alarmMessage));

    // The layout is set here in full; the mode switch handlers are for the user's choice.
    const QSignalBlocker quietAlarmOption(Option1);
    // Both buttons are blocked, because checking one unchecks its exclusive partner, and that
    // toggle would also reach a handler.
    const QSignalBlocker quietStandardOption(Option2);
    // Any other mode word, including an unknown one, opens the window in alarm mode.
    if (record.clockMode == words::normalMode) {
        Option2->setChecked(true);
        showAlarmControls(false);
        setWidthTwips(standardWidthTwips);
        return;
    }
    Option1->setChecked(true);
    setPickerToAlarmDate();
    showAlarmControls(true);
    setWidthTwips(alarmWidthTwips);
}

void Form2::Option1_Click()
{
    // Coming back to alarm mode shows the stored alarm date again, not one picked earlier in this opening.
    if (forms_.form1().record.alarmDate != words::noAlarmDate)
        setPickerToAlarmDate();
    // When the stored date is words::noAlarmDate, the picker keeps the date it already shows.
    showAlarmControls(true);
    setWidthTwips(alarmWidthTwips);
}

void Form2::Option2_Click()
{
    showAlarmControls(false);
    setWidthTwips(standardWidthTwips);
}

void Form2::Command4_Click()
{
    const QDateTime now = forms_.platform.now();
    DTPicker1->setDate(now.date());
    // The current time is made into text and split into hour, minute and second texts, which are
    // then matched against the list items like the stored ones.
    const TimeParts parts = splitTimeText(timeText(now.time()));
    selectItem(Combo1, parts.hour);
    selectItem(Combo2, parts.minute);
    selectItem(Combo3, parts.second);
}

void Form2::Command7_Click()
{
    // show() may give no window; when it gives one, raise puts it on top.
    if (Form5* form5 = forms_.form5.show())
        form5->raise();
}

// ---- OK ----

void Form2::Command1_Click()
{
    Form1& form1 = forms_.form1();
    SettingsRecord& record = form1.record;
    Platform& platform = forms_.platform;
    // The mode is read from the clock-mode button alone; anything else counts as alarm mode.
    const bool standardMode = Option2->isChecked();
    // The texts are taken as shown. The empty-part check applies only in alarm mode, so in clock
    // mode empty lists pass and their empty texts reach the record below.
    const TimeParts time{Combo1->currentText(), Combo2->currentText(), Combo3->currentText()};

    // A time with an empty part names no moment: refuse it before the clock is touched.
    if (!standardMode && (time.hour.isEmpty() || time.minute.isEmpty() || time.second.isEmpty())) {
        platform.messageBox(emptyTimeText, setAgainCaption, MbOk);
        return;
    }

    if (standardMode) {
        record.clockMode = words::normalMode;
        // Both branches recentre the clock font first and then run the clock window's handler for
        // the mode: Check2_Click for clock mode, Check1_Click for alarm mode.
        form1.setClockFontCentred();
        form1.Check2_Click();
    } else {
        record.clockMode = words::alarmMode;
        // The date and the joined time are written before the check below. A refused alarm
        // therefore leaves them in the record, unsaved.
        record.alarmDate = dateText(DTPicker1->date());
        record.alarmTimeText = joinTimeText(time);
        form1.setClockFontCentred();
        form1.Check1_Click();
    }

    // The check uses the picker's date and the record's time text. In clock mode that text is the
    // earlier one, since only the alarm branch rewrites it.
    if (alarmHasPassed(DTPicker1->date(), record.alarmTimeText, platform.now())) {
        // In clock mode a passed moment does not stop the OK: the timer intervals stay as they
        // were and the settings are still written and saved.
        if (!standardMode) {
            // The clock is already in alarm mode; nothing is saved until an OK is accepted. The countdown stops
            // before the box: timers keep firing while it waits, and a countdown still running would take the
            // moment just refused for its own and ring it or report it missed.
            form1.Timer1.setInterval(100);
            // Timer2 at 0 is what the note above calls stopping the countdown; Timer1 gets the
            // same 100 as on the accepted path.
            form1.Timer2.setInterval(0);
            platform.messageBox(alarmPassedText, setAgainCaption, MbOk);
            return;
        }
    } else {
        form1.Timer1.setInterval(100);
        // The countdown timer gets 50 only in alarm mode; clock mode sets it to 0.
        form1.Timer2.setInterval(standardMode ? 0 : 50);
    }

    // These fields are written in both modes, so clock mode also stores the current list, sound
    // and message texts.
    record.alarmHour = time.hour;
    record.alarmMinute = time.minute;
    record.alarmSecond = time.second;
    record.alarmMessage = Text2->text();
    record.alarmSound = Text1->text();
    record.chimeEnabled = Check1->isChecked() ? words::yes : words::no;
    record.chimeSound = Text3->text();
    // The record is saved only after every field is written. After that, the tray timers change in
    // just two cases: alarm mode in the background, or clock mode while Timer3 runs. Otherwise
    // they keep their intervals.
    form1.savepro();

    // In the tray the tip follows the countdown while an alarm is pending, and the date otherwise; a tip left
    // on a countdown that no longer runs would stand still.
    if (!standardMode && form1.isInBackground()) {
        form1.Timer3.setInterval(500);
        form1.Timer4.setInterval(0);
    } else if (standardMode && form1.Timer3.isRunning()) {
        form1.Timer3.setInterval(0);
        form1.Timer4.setInterval(1000);
    }

    // Reached only on the accepted path; both refusals above return with the window still open.
    unload();
}

// ---- Sound rows ----

void Form2::Command2_Click()
{
    chooseSoundFile(Text1);
}

void Form2::Command6_Click()
{
    chooseSoundFile(Text3);
}

void Form2::Command3_Click()
{
    playSoundFile(Text1, alarmPlayFailure);
}

void Form2::Command5_Click()
{
    playSoundFile(Text3, chimePlayFailure);
}

void Form2::chooseSoundFile(QLineEdit* pathBox)
{
    const QString chosen = forms_.platform.chooseOpenFile(
        QStringLiteral("開く"), QStringLiteral("Waveファイル (*.wav)"), QStringLiteral("*.wav"));
    // An empty result from the file chooser leaves the box as it was.
    if (!chosen.isEmpty())
        pathBox->setText(chosen);
}

// The path is passed exactly as typed; only an empty box is refused before playing.
void Form2::playSoundFile(QLineEdit* pathBox, const QString& failureText)
{
    Platform& platform = forms_.platform;
    const QString path = pathBox->text();
    if (path.isEmpty()) {
        platform.messageBox(noWaveText, programTitle, MbOk);
        return;
    }
    // Only a std::exception from playSound becomes the row's failure message; any other exception
    // type passes on to the caller.
    try {
        platform.playSound(path);
    } catch (const std::exception&) {
        platform.messageBox(failureText, programTitle, MbOk);
    }
}

} // namespace tidewisp
