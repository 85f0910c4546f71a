/*
 * Builds and owns the program's windows. Each slot gets a factory that makes its window with a
 * reference back to this object. The clock window is created separately on first use, and its load
 * step runs until it either succeeds or refuses.
 */
#include "clock/forms.h"

#include "alarm/calendar_dialog.h"
#include "alarm/form3.h"
#include "clock/dialog1.h"
#include "clock/form1.h"
#include "desktop/form4.h"
#include "desktop/form7.h"
#include "dialogs/form2.h"
#include "dialogs/form5.h"

namespace tidewisp {

Forms::Forms(Platform& platformLayer)
    : platform(platformLayer),
      dialog1([this] { return new Dialog1(*this); }),
      form2([this] { return new Form2(*this); }),
      form3([this] { return new Form3(*this); }),
      form4([this] { return new Form4(*this); }),
      form5([this] { return new Form5(*this); }),
      form7([this] { return new Form7(*this); }),
      dialog([this] { return new Dialog(*this); })
{
}

Forms::~Forms()
{
    // Slots are torn down in the reverse of their declaration order. form1_ outlives them all,
    // because members are released only after this body ends.
    dialog.destroy();
    form7.destroy();
    form5.destroy();
    form4.destroy();
    form3.destroy();
    form2.destroy();
    dialog1.destroy();
}

Form1& Forms::form1()
{
    if (!form1_)
        form1_ = std::make_unique<Form1>(*this);
    return *form1_;
}

bool Forms::loadForm1()
{
    // Either outcome is final: after a refusal Form_Load is never called again, and every later
    // call returns false.
    if (!form1Loaded_ && !form1Refused_) {
        form1Loaded_ = form1().Form_Load();
        form1Refused_ = !form1Loaded_;
    }
    return form1Loaded_;
}

} // namespace tidewisp
