#pragma once

#include "clock/form_base.h"

class QCalendarWidget;

namespace tidewisp
{

class Forms;

// A month calendar for looking up dates. It changes nothing: every opening starts from the same stored
// date, and releasing the right button over it closes the window.
class Dialog : public FormBase
{
    Q_OBJECT
public:
    explicit Dialog(Forms& forms);

    QCalendarWidget* MonthView1 = nullptr;

    void MonthView1_MouseUp(int button);

    static QDate storedValue();
    static QDate firstDate();
    static QDate lastDate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchMouse(QObject* object);

    Forms& forms_;
};

} // namespace tidewisp
