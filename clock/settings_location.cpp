#include "clock/settings_location.h"

namespace tidewisp {

QString chooseSettingsFilePath(const QString& programFolder, bool programFolderWritable, bool fileInProgramFolder,
                               const QString& userConfigFolder)
{
    if (programFolderWritable || fileInProgramFolder)
        return programFolder + u'/' + settingsFileName;
    return userConfigFolder + QStringLiteral("/tidewisp/") + settingsFileName;
}

} // namespace tidewisp
