#pragma once

#include <QString>

namespace tidewisp {

inline const QString settingsFileName = QStringLiteral("position.www");

// A portable install keeps position.www beside the program. A program installed system-wide keeps it in each
// user's configuration folder, even when run by someone who could write the program's folder (root), so that
// one user's file never lands in a shared folder where the others could read but not save it.
struct ProgramPlace {
    QString folder;
    bool installedSystemWide = false;
    bool writable = false;
    bool holdsSettingsFile = false;
};

QString chooseSettingsFilePath(const ProgramPlace& program, const QString& userConfigFolder);

} // namespace tidewisp
