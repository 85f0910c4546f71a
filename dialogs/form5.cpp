#include "dialogs/form5.h"

#include "clock/forms.h"

namespace tidewisp {

Form5::Form5(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("フォント設定"));
}

} // namespace tidewisp
