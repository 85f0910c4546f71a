#pragma once

#include "clock/form_base.h"

namespace tidewisp {

class Forms;

// The settings and alarm dialog.
class Form2 : public FormBase
{
    Q_OBJECT
public:
    explicit Form2(Forms& forms);

private:
    Forms& forms_;
};

} // namespace tidewisp
