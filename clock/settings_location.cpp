/*
 * Picks the settings file's path, beside the program or under the user's configuration folder.
 */
#include "clock/settings_location.h"

namespace tidewisp {

QString chooseSettingsFilePath(const ProgramPlace& program, const QString& userConfigFolder)
{
    // Needs all three: a private folder, not installed system-wide, and writable or already
    // holding the file.
    if (!program.installedSystemWide && program.privateToUser && (program.writable || program.holdsSettingsFile))
        return program.folder + u'/' + settingsFileName;
    return userConfigFolder + QStringLiteral("/tidewisp/") + settingsFileName;
}

} // namespace tidewisp
