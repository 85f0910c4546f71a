#pragma once

#include <QString>

namespace tidewisp {

inline const QString settingsFileName = QStringLiteral("position.www");

// A portable install keeps position.www beside the program. A program installed system-wide keeps it in each
// user's configuration folder, even when run by someone who could write the program's folder (root), so that
// one user's file never lands in a shared folder where the others could read but not save it. A folder that others
// can write is never used.
struct ProgramPlace {
    QString folder;
    bool installedSystemWide = false;
    bool writable = false;
    bool holdsSettingsFile = false;
    // Owned by the user and writable by neither group nor others (isPrivateFolder): otherwise another user could
    // put a link where the file goes, or settings of their own.
    bool privateToUser = false;
};

QString chooseSettingsFilePath(const ProgramPlace& program, const QString& userConfigFolder);

} // namespace tidewisp
