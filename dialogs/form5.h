#pragma once

#include "clock/form_base.h"

namespace tidewisp {

class Forms;

// The font dialog for the time display and the time-left line.
class Form5 : public FormBase
{
    Q_OBJECT
public:
    explicit Form5(Forms& forms);

private:
    Forms& forms_;
};

} // namespace tidewisp
