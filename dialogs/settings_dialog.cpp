/*
 * Builds the settings and alarm window over a ClockModel. The constructor fills the controls from
 * the model's settings and only then connects their signals. The mode buttons show or hide the
 * date and time controls and switch between two window widths. OK gathers every control into an
 * AlarmChoice and leaves checking and saving to the model's acceptSettings; the window closes only
 * when the model accepts. Sound rows choose and play wave files through the Platform, which
 * reports a play failure through its return value.
 */
#include "dialogs/settings_dialog.h"

#include "clock/clock_model.h"
#include "clock/clock_text.h"
#include "dialogs/settings_dialog_logic.h"
#include "platform/platform.h"
#include "ui/dialog_layout.h"
#include "ui/face_fonts.h"
#include "ui/twips.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>

namespace tidewisp {

namespace {
// Window widths in twips, frame included: the narrow one shows only the left panel.
constexpr int clockModeWidthTwips = 4095;
// Each width less designFrameTwips gives the client width. For alarm mode that is 7935 - 135 =
// 7800. For clock mode it is 4095 - 135 = 3960, which ends before the vertical separator at 4050
// twips.
constexpr int alarmModeWidthTwips = 7935;
// The design's window widths include a Windows dialog frame; this much of them is not client area.
constexpr int designFrameTwips = 7935 - 7800;
// The client height is the same in both modes; only the width changes.
constexpr int clientHeightTwips = 3750;

const QString noWaveText = QStringLiteral("waveファイルを選択してください。");
const QString alarmPlayFailure = QStringLiteral("予期せぬエラーが発生しました。location is at form2command3click");
const QString chimePlayFailure = QStringLiteral("予期せぬエラーが発生しました。location is at form2command5click");

// A selection-only list shows one of its items or nothing.
void selectItem(QComboBox* list, const QString& text)
{
    // Index -1 from findText clears the shown choice, so a value that is no item leaves the list
    // empty.
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QComboBox* timeList(QWidget* parent, const QStringList& items, const QString& name)
{
    auto* list = new QComboBox(parent);
    // Each widget is named after its member, so findChild can locate it by that name.
    list->setObjectName(name);
    list->addItems(items);
    // Lists start empty; accept passes an empty text on to the model, which decides whether to
    // refuse it.
    list->setCurrentIndex(-1);
    list->setMaxVisibleItems(12);
    return list;
}

QLineEdit* textEdit(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    placeAt(edit, left, top, width, height);
    return edit;
}

QRadioButton* modeOption(QWidget* parent, const QString& name, const QString& text, int top)
{
    auto* option = new QRadioButton(text, parent);
    option->setObjectName(name);
    // Both mode buttons share the left edge and size; only the top differs, 780 for clock mode and
    // 1080 for alarm mode.
    placeAt(option, 960, top, 2655, 195);
    return option;
}

void separator(QWidget* parent, int left, int top, int width, int height)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(width > height ? QFrame::HLine : QFrame::VLine);
    // Plain lines here; the longer side still picks horizontal or vertical.
    line->setFrameShadow(QFrame::Plain);
    line->setGeometry(twipsRect(left, top, width, height));
}
} // namespace

SettingsDialog::SettingsDialog(ClockModel& model, Platform& platform, QWidget* parent)
    : QWidget(parent), model_(model), platform_(platform)
{
    setWindowTitle(QStringLiteral("設定 & アプリ情報"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(namedFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    buildControls();
    fillFromSettings();
    // Connected only now: filling the controls sets the layout in full and must not run the user's mode switch.
    connectControls();
}

void SettingsDialog::buildControls()
{
    // Labels that never change after building are left to the parent without a member. Only the
    // unit labels, which the mode hides, are kept.
    auto* productLabel = new QLabel(programTitle, this);
    QFont heading = namedFont(QStringLiteral("Arial Black"), 12);
    heading.setWeight(QFont::Black);
    productLabel->setFont(heading);
    placeAt(productLabel, 0, 180, 3015, 330);

    addLabel(this, QStringLiteral("モード切替"), 120, 780, 825, 180);
    clockModeOption_ = modeOption(this, QStringLiteral("clockModeOption_"), QStringLiteral("標準時計モード"), 780);
    alarmModeOption_ = modeOption(this, QStringLiteral("alarmModeOption_"), QStringLiteral("アラームモード"), 1080);

    alarmDateEdit_ = new QDateEdit(this);
    alarmDateEdit_->setObjectName(QStringLiteral("alarmDateEdit_"));
    alarmDateEdit_->setCalendarPopup(true);
    alarmDateEdit_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // The drop-down calendar speaks the language of the rest of the dialog, whatever the desktop's locale.
    alarmDateEdit_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // Weeks start on Sunday, as in the calendar window.
    alarmDateEdit_->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    placeAt(alarmDateEdit_, 960, 1320, 1635, 255);

    hourList_ = timeList(this, hourItems(), QStringLiteral("hourList_"));
    placeAt(hourList_, 960, 1680, 675, 300);
    // Kept as a member so that showAlarmControls can hide it together with the hour list.
    hourUnitLabel_ = addLabel(this, QStringLiteral("時"), 1680, 1800, 180, 180);
    hourUnitLabel_->setObjectName(QStringLiteral("hourUnitLabel_"));
    minuteList_ = timeList(this, minuteSecondItems(), QStringLiteral("minuteList_"));
    placeAt(minuteList_, 1920, 1680, 675, 300);
    minuteUnitLabel_ = addLabel(this, QStringLiteral("分"), 2640, 1800, 180, 180);
    minuteUnitLabel_->setObjectName(QStringLiteral("minuteUnitLabel_"));
    secondList_ = timeList(this, minuteSecondItems(), QStringLiteral("secondList_"));
    placeAt(secondList_, 2880, 1680, 675, 300);
    secondUnitLabel_ = addLabel(this, QStringLiteral("秒"), 3600, 1800, 180, 180);
    secondUnitLabel_->setObjectName(QStringLiteral("secondUnitLabel_"));

    addLabel(this, QStringLiteral("時報設定"), 120, 2340, 720, 180);
    chimeBox_ = new QCheckBox(QStringLiteral("時報設定　（00＆30）"), this);
    chimeBox_->setObjectName(QStringLiteral("chimeBox_"));
    placeAt(chimeBox_, 960, 2340, 2055, 195);
    addLabel(this, QStringLiteral("時報音"), 120, 2640, 540, 180);
    chimeSoundEdit_ = textEdit(this, QStringLiteral("chimeSoundEdit_"), 960, 2640, 1935, 270);
    chooseChimeSoundButton_ =
        addNamedButton(this, QStringLiteral("chooseChimeSoundButton_"), QStringLiteral("..."), 2940, 2640, 315, 255);
    playChimeSoundButton_ =
        addNamedButton(this, QStringLiteral("playChimeSoundButton_"), QStringLiteral("再生"), 3300, 2640, 615, 255);

    fontsButton_ =
        addNamedButton(this, QStringLiteral("fontsButton_"), QStringLiteral("フォント設定"), 600, 3180, 1275, 315);
    okButton_ = addNamedButton(this, QStringLiteral("okButton_"), QStringLiteral("O K"), 2160, 3180, 1275, 315);

    addLabel(this, QStringLiteral("アラーム設定"), 4140, 420, 3675, 270);
    addLabel(this, makerName, 5220, 0, 2520, 270);
    addLabel(this, QStringLiteral("サウンド設定(設定日時になった時再生します)"), 4200, 780, 3480, 180);
    addLabel(this, QStringLiteral("Waveファイル選択"), 4620, 1080, 1380, 180);
    alarmSoundEdit_ = textEdit(this, QStringLiteral("alarmSoundEdit_"), 4620, 1260, 1935, 270);
    chooseAlarmSoundButton_ =
        addNamedButton(this, QStringLiteral("chooseAlarmSoundButton_"), QStringLiteral("..."), 6600, 1260, 315, 255);
    playAlarmSoundButton_ =
        addNamedButton(this, QStringLiteral("playAlarmSoundButton_"), QStringLiteral("再生"), 6960, 1260, 615, 255);
    addLabel(this, QStringLiteral("設定日時になった時に表示するメッセージ"), 4200, 1740, 3180, 180);
    messageEdit_ = textEdit(this, QStringLiteral("messageEdit_"), 4620, 1980, 2955, 315);

    addNote(this,
            QStringLiteral("　標準時計モードとアラームモードに切り替えることができます。アラームモードの場合、現在の"
                           "時点から指定した日時まであとどのくらいの時間があるかを表示します。"),
            4320, 2400, 3375, 795);

    useCurrentTimeButton_ = addNamedButton(this, QStringLiteral("useCurrentTimeButton_"),
                                           QStringLiteral("現在日時をアラーム設定する"), 4440, 3300, 3195, 255);
    useCurrentTimeButton_->setToolTip(QStringLiteral(
        "数分・数時間後のアラーム設定の場合は、このボタンで現在の日時を取得すると容易に日時変更が可能です。"));

    separator(this, 60, 600, 3900, 30);
    separator(this, 60, 2190, 3900, 30);
    separator(this, 4050, 60, 30, 3630);
}

void SettingsDialog::connectControls()
{
    // Only a change of mode switches: clicking the mode already chosen must not reset a date just picked.
    connect(alarmModeOption_, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            chooseAlarmMode();
    });
    connect(clockModeOption_, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            chooseClockMode();
    });
    // OK runs accept, which can leave the window open when the model refuses.
    connect(okButton_, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(useCurrentTimeButton_, &QPushButton::clicked, this, &SettingsDialog::useCurrentTime);
    // The window opens no font window itself; the click is forwarded to fontsRequested.
    connect(fontsButton_, &QPushButton::clicked, this, &SettingsDialog::fontsRequested);
    connect(chooseAlarmSoundButton_, &QPushButton::clicked, this, [this] { chooseSound(alarmSoundEdit_); });
    connect(chooseChimeSoundButton_, &QPushButton::clicked, this, [this] { chooseSound(chimeSoundEdit_); });
    // The two play rows differ only in path box, failure text and the SoundRole handed to the
    // platform.
    connect(playAlarmSoundButton_, &QPushButton::clicked, this,
            [this] { playSound(alarmSoundEdit_, alarmPlayFailure, SoundRole::Alarm); });
    connect(playChimeSoundButton_, &QPushButton::clicked, this,
            [this] { playSound(chimeSoundEdit_, chimePlayFailure, SoundRole::Chime); });
}

void SettingsDialog::showAlarmControls(bool visible)
{
    // Only the date, the time lists and their unit labels are hidden. The right-panel rows stay
    // visible but lie beyond the narrow width.
    for (QWidget* control : std::initializer_list<QWidget*>{alarmDateEdit_, hourUnitLabel_, minuteUnitLabel_,
                                                            secondUnitLabel_, hourList_, minuteList_, secondList_})
        control->setVisible(visible);
}

void SettingsDialog::setWidthTwips(int widthTwips)
{
    setFixedSize(px(widthTwips - designFrameTwips), px(clientHeightTwips));
}

// Reads the model's stored settings at call time, not the controls.
void SettingsDialog::setPickerToAlarmDate()
{
    // A date the picker cannot take leaves it where it is.
    if (const auto date = dateFromAlarmText(model_.settings().alarmDate))
        alarmDateEdit_->setDate(*date);
}

// ---- Opening and the mode switch ----

void SettingsDialog::fillFromSettings()
{
    const Settings& settings = model_.settings();
    // Today comes first, so the picker keeps it in clock mode or when the stored alarm date cannot
    // be read.
    alarmDateEdit_->setDate(platform_.now().date());

    selectItem(hourList_, hourForList(settings.alarmHour));
    selectItem(minuteList_, settings.alarmMinute);
    selectItem(secondList_, settings.alarmSecond);
    alarmSoundEdit_->setText(settings.alarmSound);
    chimeSoundEdit_->setText(settings.chimeSound);
    // Here the chime flag is a bool and checks the box directly.
    chimeBox_->setChecked(settings.chimeEnabled);
    messageEdit_->setText(messageForDialog(settings.alarmMessage));

    // Any mode other than ClockMode::Clock opens the window as alarm mode.
    if (settings.clockMode == ClockMode::Clock) {
        clockModeOption_->setChecked(true);
        showAlarmControls(false);
        setWidthTwips(clockModeWidthTwips);
        return;
    }
    alarmModeOption_->setChecked(true);
    setPickerToAlarmDate();
    showAlarmControls(true);
    setWidthTwips(alarmModeWidthTwips);
}

void SettingsDialog::chooseAlarmMode()
{
    // Coming back to alarm mode shows the stored alarm date again, not one picked earlier in this opening.
    if (model_.settings().alarmDate != words::noAlarmDate)
        setPickerToAlarmDate();
    // When the stored date is words::noAlarmDate, the picker keeps the date it already shows.
    showAlarmControls(true);
    setWidthTwips(alarmModeWidthTwips);
}

void SettingsDialog::chooseClockMode()
{
    showAlarmControls(false);
    setWidthTwips(clockModeWidthTwips);
}

void SettingsDialog::useCurrentTime()
{
    const QDateTime now = platform_.now();
    alarmDateEdit_->setDate(now.date());
    // The current time is made into text and split into hour, minute and second texts, which are
    // then matched against the list items like the stored ones.
    const TimeParts parts = splitTimeText(timeText(now.time()));
    selectItem(hourList_, parts.hour);
    selectItem(minuteList_, parts.minute);
    selectItem(secondList_, parts.second);
}

// ---- OK ----

void SettingsDialog::accept()
{
    // Every control is read in both modes; the model decides what to keep from the choice.
    AlarmChoice choice;
    // The mode is Clock only when the clock button is checked; anything else is Alarm.
    choice.mode = clockModeOption_->isChecked() ? ClockMode::Clock : ClockMode::Alarm;
    // The date and time are carried even in clock mode.
    choice.date = alarmDateEdit_->date();
    choice.hour = hourList_->currentText();
    choice.minute = minuteList_->currentText();
    choice.second = secondList_->currentText();
    choice.message = messageEdit_->text();
    choice.alarmSound = alarmSoundEdit_->text();
    choice.chimeEnabled = chimeBox_->isChecked();
    choice.chimeSound = chimeSoundEdit_->text();
    // A refused choice was already explained to the user; the edits stay for another try.
    if (model_.acceptSettings(choice) == AcceptOutcome::Accepted)
        close();
}

// ---- Sound rows ----

void SettingsDialog::chooseSound(QLineEdit* pathEdit)
{
    const QString chosen = platform_.chooseOpenFile(QStringLiteral("開く"), QStringLiteral("Waveファイル (*.wav)"),
                                                    QStringLiteral("*.wav"));
    // An empty result from the file chooser leaves the path box as it was.
    if (!chosen.isEmpty())
        pathEdit->setText(chosen);
}

void SettingsDialog::playSound(QLineEdit* pathEdit, const QString& failureText, SoundRole role)
{
    const QString path = pathEdit->text();
    // An empty box is refused before the platform is called.
    if (path.isEmpty()) {
        platform_.messageBox(noWaveText, programTitle, MessageButtons::Ok);
        return;
    }
    // A false return from playSound shows the row's own failure text.
    if (!platform_.playSound(path, role))
        platform_.messageBox(failureText, programTitle, MessageButtons::Ok);
}

} // namespace tidewisp
