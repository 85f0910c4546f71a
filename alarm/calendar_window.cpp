#include "alarm/calendar_window.h"

#include "clock/time_source.h"
#include "platform/platform.h"
#include "ui/face_label.h"
#include "ui/twips.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QMouseEvent>

namespace tidewisp {

namespace {
// Every opening starts here, whatever the present or the alarm date: the calendar is for looking around only.
const QDate storedDate(2001, 5, 5);
const QDate firstDate(1753, 1, 1);
const QDate lastDate(9999, 12, 31);
} // namespace

// Opens on the stored date, never on the present, so the clock is not read.
CalendarWindow::CalendarWindow(const TimeSource& /*clock*/, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tidewisp  カレンダー"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calendar_"));
    // Japanese like the rest of the program, whatever the desktop's locale; one-character weekday names and a
    // small font let a whole month fit the small design size.
    calendar_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    QFont font = calendar_->font();
    font.setPointSizeF(8);
    calendar_->setFont(font);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar_->setDateRange(firstDate, lastDate);
    calendar_->setSelectedDate(storedDate);
    watchMouse(calendar_);

    // The calendar fills the window. Where the desktop's fonts need more room than the design size, the window
    // grows rather than cut off a row of days.
    const QSize design(px(2385), px(2220));
    setFixedSize(design.expandedTo(calendar_->sizeHint()));
    calendar_->setGeometry(rect());
}

// The calendar is made of many inner widgets; a release over any of them is a release over the calendar.
void CalendarWindow::watchMouse(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watchMouse(child);
}

bool CalendarWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() &&
        FaceLabel::buttonCode(static_cast<QMouseEvent*>(event)->button()) == ButtonRight) {
        close();
        // The window is closing: the calendar must not act on the release as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tidewisp
