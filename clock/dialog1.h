#pragma once

#include "clock/form_base.h"
#include "clock/interval_timer.h"

class QLineEdit;
class QProgressBar;

namespace tidewisp {

class Forms;

// The thin progress window. At start-up its load step brings up the clock window and closes itself before it
// is ever drawn; later it flashes up while the clock moves into the notification area.
class Dialog1 : public FormBase
{
    Q_OBJECT
public:
    explicit Dialog1(Forms& forms);

    QProgressBar* ProgressBar1 = nullptr;
    QLineEdit* Text1 = nullptr; // the progress counter, kept outside the visible area
    IntervalTimer Timer1;

    void Form_Load() override;
    void Timer1_Timer();

private:
    Forms& forms_;
};

} // namespace tidewisp
