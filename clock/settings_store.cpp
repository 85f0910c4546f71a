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
    // Only a file holds settings: a folder of that name is no earlier save to fall back on.
    outcome.hadPrevious = QFileInfo(path_).isFile();
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    // A program folder the user may not add files to can still hold a position.www they may write: the file is
    // then written in place, since the temporary file that keeps a save atomic has nowhere to go.
    file.setDirectWriteFallback(true);
    // flush() before commit(): commit() misses a write that fails while it empties the buffer (a full disk) and
    // would put the cut-short file in place of the last good one.
    outcome.saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
                    file.error() == QFileDevice::NoError && file.commit();
    return outcome;
}

} // namespace tidewisp
