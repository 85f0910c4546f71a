#pragma once

#include "clock/form_base.h"

namespace tidewisp {

class Forms;

// A month calendar for looking up dates.
class Dialog : public FormBase
{
    Q_OBJECT
public:
    explicit Dialog(Forms& forms);

private:
    Forms& forms_;
};

} // namespace tidewisp
