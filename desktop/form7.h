#pragma once

#include "clock/form_base.h"

namespace tidewisp {

class Forms;

// The panel menu that the tray icon's right button opens.
class Form7 : public FormBase
{
    Q_OBJECT
public:
    explicit Form7(Forms& forms);

private:
    Forms& forms_;
};

} // namespace tidewisp
