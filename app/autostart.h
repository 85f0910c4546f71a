#pragma once

#include <QString>

namespace tidewisp {

// Where the user's session looks for programs to start at log-in.
QString autostartEntryPath();

// The autostart entry for the program at `programPath`.
QByteArray autostartEntry(const QString& programPath);

// Writes (on) or removes (off) the user's autostart entry and says on standard output what it did, or on standard
// error why it could not; returns the exit status.
int setAutostart(bool on, const QString& programPath);

} // namespace tidewisp
