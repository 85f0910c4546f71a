#pragma once

#include "clock/settings.h"

#include <QPoint>
#include <QString>

namespace tidewisp {

struct SaveOutcome {
    bool saved = false;
    // Whether a file was there before: a failed save then leaves it as it was.
    bool hadPrevious = false;
};

// The settings file: read whole, written whole and atomically, so a crash or a full disk leaves the last good file.
class SettingsStore
{
public:
    explicit SettingsStore(QString path);

    const QString& path() const { return path_; }

    // A missing or unreadable file gives the starting values.
    Settings load() const;
    SaveOutcome save(const Settings& settings, QPoint placeTwips) const;

private:
    QString path_;
};

} // namespace tidewisp
