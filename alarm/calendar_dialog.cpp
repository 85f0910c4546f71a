#include "alarm/calendar_dialog.h"

#include "clock/face_label.h"
#include "clock/forms.h"
#include "clock/twips.h"
#include "platform/platform.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QMouseEvent>

namespace tidewisp
{

Dialog::Dialog(Forms& forms) : forms_(forms)
{
    setWindowTitle(QStringLiteral("Tidewisp  カレンダー"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    MonthView1 = new QCalendarWidget(this);
    // Japanese like the rest of the program, whatever the desktop's locale; one-character weekday names and a
    // small font let a whole month fit the small design size.
    MonthView1->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    QFont font = MonthView1->font();
    font.setPointSizeF(8);
    MonthView1->setFont(font);
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    MonthView1->setDateRange(firstDate(), lastDate());
    MonthView1->setSelectedDate(storedValue());
    watchMouse(MonthView1);

    // The calendar fills the window. Where the desktop's fonts need more room than the design size, the window
    // grows rather than cut off a row of days.
    const QSize design(px(2385), px(2220));
    setFixedSize(design.expandedTo(MonthView1->sizeHint()));
    MonthView1->setGeometry(rect());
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
