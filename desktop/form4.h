#pragma once

#include "clock/form_base.h"

namespace tidewisp {

class Forms;

// The About window.
class Form4 : public FormBase
{
    Q_OBJECT
public:
    explicit Form4(Forms& forms);

private:
    Forms& forms_;
};

} // namespace tidewisp
