#pragma once

#include "clock/form_base.h"

class QPlainTextEdit;
class QPushButton;

namespace tidewisp {

class Forms;

// The window that tells the user the alarm moment has come (or passed while the clock was not running).
// It opens above other windows without taking the keyboard focus; closing it ends alarm mode for the run.
class Form3 : public FormBase
{
    Q_OBJECT
public:
    explicit Form3(Forms& forms);

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;

    void Form_Load() override;
    void Form_Unload() override;
    void Command1_Click();

private:
    Forms& forms_;
};

} // namespace tidewisp
