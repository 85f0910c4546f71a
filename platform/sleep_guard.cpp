/*
 * Keeps the machine from idling into sleep while an alarm is near, by holding two inhibitors
 * together: a logind idle inhibitor on the system bus, kept as an open descriptor, and a session
 * manager inhibitor on the session bus, kept as a cookie. holdIdleInhibitor records the wish in
 * wanted_ and takes or releases both; each request is marked pending until its reply, and a reply
 * that comes after the hold was dropped is let go at once. watchResume separately listens for
 * logind's PrepareForSleep.
 */
#include "platform/sleep_guard.h"

#include "platform/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace tidewisp {

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionService = QStringLiteral("org.gnome.SessionManager");
const QString sessionPath = QStringLiteral("/org/gnome/SessionManager");
constexpr uint sessionIdleFlag = 8;
// Shown by the desktop where it lists what keeps the machine awake.
const QString reason = QStringLiteral("10分以内にアラームが鳴ります。");

} // namespace

SleepGuard::SleepGuard(QObject* parent) : QObject(parent) {}

SleepGuard::~SleepGuard()
{
    releaseInhibitors();
}

void SleepGuard::holdIdleInhibitor(bool hold)
{
    // Repeated calls with the same value do nothing, so a hold already asked for is not asked
    // twice.
    if (hold == wanted_)
        return;
    wanted_ = hold;
    if (hold)
        takeInhibitors();
    else
        releaseInhibitors();
}

void SleepGuard::takeInhibitors()
{
    QDBusConnection system = QDBusConnection::systemBus();
    // Asked only when no request is in flight and no descriptor is held; without a system bus the
    // session side below is still tried.
    if (system.isConnected() && !logindPending_ && logindInhibitor_ < 0) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(logindService, logindPath, logindManager, QStringLiteral("Inhibit"));
        // Inhibit's arguments in order: what is inhibited, who asks, why, and the mode.
        call << QStringLiteral("idle") << QStringLiteral("Tidewisp") << reason << QStringLiteral("block");
        logindPending_ = true;
        // The watcher is a child of this object and the lambda's context is this object, so a
        // reply that comes after destruction is not handled.
        auto* watcher = new QDBusPendingCallWatcher(system.asyncCall(call, busCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            logindPending_ = false;
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
            // Let go while logind was answering: the reply's descriptor closes with it and logind sees that.
            // Close-on-exec, so that a browser the clock starts cannot keep the machine awake.
            if (!reply.isError() && wanted_ && reply.value().isValid())
                logindInhibitor_ = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        });
    }

    // Desktops whose session manager suspends on idle by itself (GNOME) do not ask logind first.
    if (!sessionBusConfigured())
        return;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected() && !sessionPending_ && sessionCookie_ == 0) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(sessionService, sessionPath, sessionService, QStringLiteral("Inhibit"));
        call << QStringLiteral("com.quillora.tidewisp") << uint(0) << reason << sessionIdleFlag;
        sessionPending_ = true;
        auto* watcher = new QDBusPendingCallWatcher(session.asyncCall(call, busCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            sessionPending_ = false;
            const QDBusPendingReply<uint> reply = *done;
            if (reply.isError())
                return;
            sessionCookie_ = reply.value();
            // Unlike the descriptor, a cookie that comes after the hold was dropped must be handed
            // back with an explicit Uninhibit.
            if (!wanted_)
                releaseInhibitors();
        });
    }
}

void SleepGuard::releaseInhibitors()
{
    if (logindInhibitor_ >= 0) {
        ::close(logindInhibitor_);
        logindInhibitor_ = -1;
    }
    if (sessionCookie_ != 0) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(sessionService, sessionPath, sessionService, QStringLiteral("Uninhibit"));
        call << sessionCookie_;
        // Zeroed before the call, whose reply is not awaited, so that a later take asks afresh at
        // once.
        sessionCookie_ = 0;
        QDBusConnection::sessionBus().asyncCall(call, busCallTimeoutMs);
    }
}

void SleepGuard::watchResume(std::function<void()> resumed)
{
    resumed_ = std::move(resumed);
    // Only the first call connects; later calls just replace the callback.
    if (watching_)
        return;
    // Adding the match rule does not wait for the bus.
    watching_ =
        QDBusConnection::systemBus().connect(logindService, logindPath, logindManager,
                                             QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

void SleepGuard::onPrepareForSleep(bool goingToSleep)
{
    // logind sends true before suspending and false after waking; only the waking calls back.
    if (!goingToSleep && resumed_)
        resumed_();
}

} // namespace tidewisp
