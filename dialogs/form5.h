#pragma once

#include "clock/form_base.h"
#include "platform/platform.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tidewisp
{

class Forms;
struct FontBoxes;

// The font dialog for the time display and the time-left line. Its boxes change only through the font
// chooser and the defaults button; "適用" puts them into the settings and onto the clock at once.
class Form5 : public FormBase
{
    Q_OBJECT
public:
    explicit Form5(Forms& forms);

    // Time display ("標準時計のフォント").
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr; // name
    QPushButton* Command1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text3 = nullptr; // size
    QLabel* Label4 = nullptr;
    QLineEdit* Text5 = nullptr; // style word

    // Time-left line ("残り日数のフォント").
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Text6 = nullptr;

    QLabel* Label7 = nullptr;
    QPushButton* Command3 = nullptr; // apply
    QPushButton* Command4 = nullptr; // close
    QPushButton* Command5 = nullptr; // defaults

    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

private:
    void buildControls();
    FontBoxes clockBoxes() const;
    FontBoxes countdownBoxes() const;
    void fillClockBoxes(const FontBoxes& boxes);
    void fillCountdownBoxes(const FontBoxes& boxes);

    Forms& forms_;
    // The font the chooser last showed or returned while this window is open: the time-left chooser opens on
    // it rather than on its own boxes.
    FontChoice chooserMemory_;
};

} // namespace tidewisp
