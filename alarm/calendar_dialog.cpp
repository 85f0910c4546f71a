#include "alarm/calendar_dialog.h"

#include "clock/face_label.h"
#include "clock/forms.h"
#include "clock/twips.h"
#include "platform/platform.h"

#include <QCalendarWidget>
#include <QMouseEvent>

namespace tidewisp
{

Dialog::Dialog(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("Tidewisp  カレンダー"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(2385), px(2220));

    MonthView1 = new QCalendarWidget(this);
    MonthView1->setGeometry(rect());
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setDateRange(firstDate(), lastDate());
    MonthView1->setSelectedDate(storedValue());
    watchMouse(MonthView1);
}

QDate Dialog::storedValue()
{
    return QDate(2001, 5, 5);
}

QDate Dialog::firstDate()
{
    return QDate(1753, 1, 1);
}

QDate Dialog::lastDate()
{
    return QDate(9999, 12, 31);
}

void Dialog::MonthView1_MouseUp(int button)
{
    if (button == ButtonRight)
        unload();
}

// The calendar is made of many inner widgets; a release over any of them is a release over the calendar.
void Dialog::watchMouse(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watchMouse(child);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        const int button = FaceLabel::buttonCode(static_cast<QMouseEvent*>(event)->button());
        MonthView1_MouseUp(button);
        // The window is closing: the calendar must not act on the release as well.
        if (button == ButtonRight)
            return true;
    }
    return FormBase::eventFilter(watched, event);
}

} // namespace tidewisp
