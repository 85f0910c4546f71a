/*
 * Builds a fixed-size, on-top progress dialog whose size is given in twips. A progress bar fills
 * it, and a counter field sits below the visible area. Form_Load loads Form1 through Forms, shows
 * it on first start, marks start-up done and unloads. Each timer tick moves the counter and the
 * bar up by one until they reach 100.
 */
#include "clock/dialog1.h"

#include "clock/form1.h"
#include "clock/forms.h"
#include "clock/twips.h"

#include <QLineEdit>
#include <QProgressBar>

namespace tidewisp {

Dialog1::Dialog1(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("バックグラウンド化処理中...　しばらくお待ちください。"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    // Qt shows the dialog without giving it focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(px(4905), px(315));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // This runs after setFixedSize, so rect() is the final size and the bar covers the whole
    // dialog.
    ProgressBar1->setGeometry(rect());
    ProgressBar1->setTextVisible(false);

    Text1 = new QLineEdit(QStringLiteral("0"), this);
    // A y of height() + 10 puts the field below the dialog's fixed height, so it is never seen.
    Text1->setGeometry(0, height() + 10, 40, 20);

    connect(&Timer1, &IntervalTimer::timeout, this, &Dialog1::Timer1_Timer);
}

void Dialog1::Form_Load()
{
    // If Form1 fails to load, the dialog unloads at once.
    if (!forms_.loadForm1()) {
        unload();
        return;
    }
    Form1& form1 = forms_.form1();
    // Any value other than exactly "no" returns here, without showing Form1 or unloading.
    if (form1.record.startupDone != QStringLiteral("no"))
        return;
    ProgressBar1->setValue(10);
    ProgressBar1->setValue(20);
    ProgressBar1->setValue(80);
    form1.show();
    ProgressBar1->setValue(100);
    form1.record.startupDone = QStringLiteral("yes");
    unload();
}

void Dialog1::Timer1_Timer()
{
    bool ok = false;
    // Text that is not a number leaves ok false and counts as 0, so the next value is 1. Text
    // "41", for example, gives 42.
    const int counter = Text1->text().toInt(&ok);
    // Once the counter reaches 100, the counter and bar stay as they are and the interval is set
    // to 0.
    if (counter >= 100) {
        Timer1.setInterval(0);
        return;
    }
    const int next = (ok ? counter : 0) + 1;
    Text1->setText(QString::number(next));
    ProgressBar1->setValue(next);
}

} // namespace tidewisp
