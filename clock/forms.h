#pragma once

#include "clock/form_base.h"

#include <memory>

namespace tidewisp {

class Platform;
class Form1;
class Dialog1;
class Form2;
class Form3;
class Form4;
class Form5;
class Form7;
class Dialog;

// The program's windows. Form1 lives for the whole run; every other window is a single instance that is
// loaded when first shown and discarded when unloaded. Windows reach each other only through here.
class Forms
{
public:
    explicit Forms(Platform& platform);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    Platform& platform;

    // The clock window; created on first use.
    Form1& form1();
    // Runs the clock window's load step once; false when it refused to start (another instance runs).
    bool loadForm1();
    bool isForm1Loaded() const { return form1Loaded_; }

    WindowSlot<Dialog1> dialog1;
    WindowSlot<Form2> form2;
    WindowSlot<Form3> form3;
    WindowSlot<Form4> form4;
    WindowSlot<Form5> form5;
    WindowSlot<Form7> form7;
    WindowSlot<Dialog> dialog;

private:
    std::unique_ptr<Form1> form1_;
    bool form1Loaded_ = false;
    bool form1Refused_ = false;
};

} // namespace tidewisp
