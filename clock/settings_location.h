#pragma once

#include <QString>

namespace tidewisp {

inline const QString settingsFileName = QStringLiteral("position.www");

// A portable install keeps position.www beside the program; an installed program, whose folder the user
// cannot write, keeps it in the user's configuration folder instead.
QString chooseSettingsFilePath(const QString& programFolder, bool programFolderWritable, bool fileInProgramFolder,
                               const QString& userConfigFolder);

} // namespace tidewisp
