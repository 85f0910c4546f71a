#include "alarm/form3.h"

#include "clock/form1.h"
#include "clock/forms.h"
#include "clock/twips.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace tidewisp {

Form3::Form3(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("　設定日時になりました。"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Above ordinary windows, without taking the keyboard from what the user is typing into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(px(4290), px(1890));

    Text1 = new QPlainTextEdit(this);
    Text1->setGeometry(twipsRect(60, 60, 4155, 1335));
    Command1 = new QPushButton(QStringLiteral("O K"), this);
    Command1->setGeometry(twipsRect(1380, 1440, 1455, 375));
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
}

void Form3::Form_Load()
{
    Form1& form1 = forms_.form1();
    // In the tray the tip now follows the date: the time left has run out.
    if (form1.Timer3.isRunning() || form1.Timer4.isRunning()) {
        form1.Timer3.setInterval(0);
        form1.Timer4.setInterval(1000);
    }
}

void Form3::Command1_Click()
{
    unload();
}

void Form3::Form_Unload()
{
    Form1& form1 = forms_.form1();
    form1.record.clockMode = QStringLiteral("normal");
    form1.Timer2.setInterval(0);
    form1.Timer1.setInterval(100);
    form1.setClockFontCentred();
    form1.Check2_Click();
}

} // namespace tidewisp
