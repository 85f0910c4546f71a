#include "alarm/calendar_dialog.h"

#include "clock/forms.h"

namespace tidewisp {

Dialog::Dialog(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("Tidewisp  カレンダー"));
}

} // namespace tidewisp
