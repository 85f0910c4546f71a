#pragma once

#include <QWidget>

class QCalendarWidget;

namespace tidewisp {

class TimeSource;

// A month calendar for looking up dates. It changes nothing: every opening starts from the same stored
// date, and releasing the right button over it closes the window.
class CalendarWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarWindow(const TimeSource& clock, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchMouse(QObject* object);

    QCalendarWidget* calendar_ = nullptr;
};

} // namespace tidewisp
