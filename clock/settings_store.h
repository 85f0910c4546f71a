#pragma once

#include "clock/settings.h"

#include <QPoint>
#include <QString>

namespace tidewisp {

struct SaveOutcome {
    bool saved = false;
    // Whether a settings file was there before: a failed save then leaves it as it was.
    bool hadPrevious = false;
};

// The settings file: read whole, written whole and atomically, so a crash or a full disk leaves the last good file.
// Only a regular file of the user's is read or replaced (see safe_files.h).
class SettingsStore
{
public:
    explicit SettingsStore(QString path);

    const QString& path() const { return path_; }

    // A missing or unreadable file, or anything but a regular file of the user's, gives the starting values.
    Settings load() const;
    // A path that leads to anything but a regular file of the user's (or to nothing) is never saved over.
    SaveOutcome save(const Settings& settings, QPoint placeTwips) const;

    // Removes the unfinished copies that saves killed half-way left beside the file ("position.www.XXXXXX"): only
    // regular files of the user's with exactly that name, and never one a save is still writing. Returns how many.
    int removeStaleCopies() const;

private:
    QString path_;
};

} // namespace tidewisp
