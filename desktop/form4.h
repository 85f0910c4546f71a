#pragma once

#include "clock/form_base.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace tidewisp
{

class Forms;

// The About window: product, maker, version, our support addresses with a button each, and the help
// document in its menu.
class Form4 : public FormBase
{
    Q_OBJECT
public:
    explicit Form4(Forms& forms);

    QMenuBar* menuBar = nullptr;
    QMenu* hlpm = nullptr;
    QAction* hlp = nullptr;
    QLabel* Label1 = nullptr; // product
    QLabel* Label2 = nullptr; // version
    QLabel* Label3 = nullptr; // maker
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr; // support site
    QPushButton* Command2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text2 = nullptr; // support mail
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;

    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void hlp_Click();

private:
    void buildControls(QWidget* client);

    Forms& forms_;
};

} // namespace tidewisp
