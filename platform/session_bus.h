#pragma once

#include <QFileInfo>
#include <QString>

namespace tidewisp {

// How long a call on the bus may take: a hung peer must never hold an alarm up.
inline constexpr int busCallTimeoutMs = 5000;

// Whether the session has a bus to talk to. Without an address, libdbus would launch a bus of its own for the
// display: a clock has no business starting one, and nobody would be listening on it anyway.
inline bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace tidewisp
