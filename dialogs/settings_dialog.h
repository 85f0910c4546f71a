#pragma once

#include "clock/sound_role.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tidewisp {

class ClockModel;
class Platform;

// The settings and alarm dialog. It works on a copy of the settings taken when it opens: nothing reaches the
// clock until "O K" hands the user's choice to the model, which decides whether it stands. Closing the dialog any
// other way discards the edits.
class SettingsDialog : public QWidget
{
    Q_OBJECT
public:
    SettingsDialog(ClockModel& model, Platform& platform, QWidget* parent = nullptr);

signals:
    // "フォント設定": the font dialog lives on its own, so whoever owns the windows opens or raises it.
    void fontsRequested();

private:
    void buildControls();
    void fillFromSettings();
    void connectControls();

    void chooseAlarmMode();
    void chooseClockMode();
    void useCurrentTime();
    void accept();
    void chooseSound(QLineEdit* pathEdit);
    void playSound(QLineEdit* pathEdit, const QString& failureText, SoundRole role);

    void showAlarmControls(bool visible);
    void setWidthTwips(int widthTwips);
    void setPickerToAlarmDate();

    ClockModel& model_;
    Platform& platform_;

    // Left panel.
    QRadioButton* clockModeOption_ = nullptr;
    QRadioButton* alarmModeOption_ = nullptr;
    QDateEdit* alarmDateEdit_ = nullptr;
    QComboBox* hourList_ = nullptr;
    QLabel* hourUnitLabel_ = nullptr;
    QComboBox* minuteList_ = nullptr;
    QLabel* minuteUnitLabel_ = nullptr;
    QComboBox* secondList_ = nullptr;
    QLabel* secondUnitLabel_ = nullptr;
    QCheckBox* chimeBox_ = nullptr;
    QLineEdit* chimeSoundEdit_ = nullptr;
    QPushButton* chooseChimeSoundButton_ = nullptr;
    QPushButton* playChimeSoundButton_ = nullptr;
    QPushButton* fontsButton_ = nullptr;
    QPushButton* okButton_ = nullptr;

    // Right panel, beyond the narrow width.
    QLineEdit* alarmSoundEdit_ = nullptr;
    QPushButton* chooseAlarmSoundButton_ = nullptr;
    QPushButton* playAlarmSoundButton_ = nullptr;
    QLineEdit* messageEdit_ = nullptr;
    QPushButton* useCurrentTimeButton_ = nullptr;
};

} // namespace tidewisp
