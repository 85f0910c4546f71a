#include "desktop/form7.h"

#include "clock/forms.h"

namespace tidewisp {

Form7::Form7(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("Tidewisp"));
}

} // namespace tidewisp
