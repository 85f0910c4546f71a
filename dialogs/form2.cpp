#include "dialogs/form2.h"

#include "clock/forms.h"

namespace tidewisp {

Form2::Form2(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("設定 & アプリ情報"));
}

} // namespace tidewisp
