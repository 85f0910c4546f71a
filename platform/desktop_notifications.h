#pragma once

#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

namespace tidewisp {

// One notification at a time through the desktop's notification service (org.freedesktop.Notifications on the
// session bus). Every call is asynchronous with a time limit: a missing, slow or broken service costs the clock
// nothing, and the user still has the clock's own windows.
class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    // desktopId names the desktop entry the service may use for the program's name, icon and settings.
    explicit DesktopNotifications(QString desktopId, QObject* parent = nullptr);

    // Shows the notification, or replaces the one on show; critical, so that it stays until withdrawn.
    void showCritical(const QString& summary, const QString& body, const QString& iconName);
    // Takes the notification down, also when the service has not yet said which one it is.
    void withdraw();

private:
    void onNotifyReply(QDBusPendingCallWatcher* watcher);

    QString desktopId_;
    uint shownId_ = 0; // the service's id of the notification on show; 0: none
    int pending_ = 0;  // Notify calls whose answer has not come
    bool withdrawn_ = true;
};

} // namespace tidewisp
