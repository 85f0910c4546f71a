#include "clock/settings_store.h"

#include "clock/settings_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace tidewisp {

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) {}

Settings SettingsStore::load() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return Settings{};
    return parseSettingsFile(file.read(maxSettingsFileBytes));
}

SaveOutcome SettingsStore::save(const Settings& settings, QPoint placeTwips) const
{
    const QByteArray bytes = encodeSettingsFile(settingsFileLines(settings, placeTwips));
    SaveOutcome outcome;
    outcome.hadPrevious = QFileInfo::exists(path_);
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    // flush() before commit(): commit() misses a write that fails while it empties the buffer (a full disk) and
    // would put the cut-short file in place of the last good one.
    outcome.saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
                    file.error() == QFileDevice::NoError && file.commit();
    return outcome;
}

} // namespace tidewisp
