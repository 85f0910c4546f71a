#include "desktop/form4.h"

#include "clock/forms.h"

namespace tidewisp {

Form4::Form4(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("Tidewisp"));
}

} // namespace tidewisp
