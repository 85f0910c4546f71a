#include "platform/desktop_notifications.h"

#include "platform/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace tidewisp {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// A notification service that has not answered in this time is taken to be absent.
constexpr uchar criticalUrgency = 2;

} // namespace

DesktopNotifications::DesktopNotifications(QString desktopId, QObject* parent)
    : QObject(parent), desktopId_(std::move(desktopId))
{
}

void DesktopNotifications::showCritical(const QString& summary, const QString& body, const QString& iconName)
{
    if (!sessionBusConfigured())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(criticalUrgency)},
                            {QStringLiteral("desktop-entry"), desktopId_}};
    // Expiry 0: the notification stays until the alarm is dealt with.
    call << QStringLiteral("Tidewisp") << shownId_ << iconName << summary << body << QStringList() << hints
         << qint32(0);
    withdrawn_ = false;
    ++pending_;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, busCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopNotifications::onNotifyReply);
}

void DesktopNotifications::onNotifyReply(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    --pending_;
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError())
        return;
    shownId_ = reply.value();
    // Withdrawn while the service was still answering: take it down now that it has a name.
    if (withdrawn_ && pending_ == 0)
        withdraw();
}

void DesktopNotifications::withdraw()
{
    withdrawn_ = true;
    if (shownId_ == 0 || pending_ > 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("CloseNotification"));
    call << shownId_;
    shownId_ = 0;
    // The answer tells nothing the clock acts on; the time limit only bounds what the bus keeps waiting for us.
    QDBusConnection::sessionBus().asyncCall(call, busCallTimeoutMs);
}

} // namespace tidewisp
