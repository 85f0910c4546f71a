#pragma once

#include "clock/form_base.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tidewisp
{

class Forms;

// The settings and alarm dialog. It works on a copy of the settings: nothing reaches the clock until
// "O K", which checks the alarm moment, writes the settings, saves them, sets the clock's timers for the
// chosen mode and closes the dialog. Closing it any other way discards the edits.
class Form2 : public FormBase
{
    Q_OBJECT
public:
    explicit Form2(Forms& forms);

    // Left panel.
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QRadioButton* Option2 = nullptr; // standard clock mode
    QRadioButton* Option1 = nullptr; // alarm mode
    QDateEdit* DTPicker1 = nullptr;
    QComboBox* Combo1 = nullptr; // hour
    QLabel* Label4 = nullptr;
    QComboBox* Combo2 = nullptr; // minute
    QLabel* Label6 = nullptr;
    QComboBox* Combo3 = nullptr; // second
    QLabel* Label7 = nullptr;
    QLabel* Label12 = nullptr;
    QCheckBox* Check1 = nullptr; // chime
    QLabel* Label13 = nullptr;
    QLineEdit* Text3 = nullptr; // chime sound
    QPushButton* Command6 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command1 = nullptr;

    // Right panel, beyond the narrow width.
    QLabel* Label14 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Text1 = nullptr; // alarm sound
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* Text2 = nullptr; // alarm message
    QLabel* Label8 = nullptr;
    QPushButton* Command4 = nullptr;

    void Form_Load() override;
    void Option1_Click();
    void Option2_Click();
    void Command4_Click();
    void Command1_Click();
    void Command7_Click();

    // Sound rows: choose a wave file, play it once.
    void Command2_Click();
    void Command6_Click();
    void Command3_Click();
    void Command5_Click();

    // Window widths in twips, frame included: the narrow one shows only the left panel.
    static constexpr int standardWidthTwips = 4095;
    static constexpr int alarmWidthTwips = 7935;

private:
    void buildControls();
    void showAlarmControls(bool visible);
    void setWidthTwips(int widthTwips);
    void setPickerToAlarmDate();
    void chooseSoundFile(QLineEdit* pathBox);
    void playSoundFile(QLineEdit* pathBox, const QString& failureText);

    Forms& forms_;
};

} // namespace tidewisp
