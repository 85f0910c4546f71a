#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the clock reads and writes is a regular file: a named pipe would stop it for good in open(), a device could
// answer anything, and a link may lead into another user's files. Every file the clock opens goes through here.

namespace tidewisp {

// Whose file may be read.
enum class Owner {
    Anyone, // a file shipped with the program (the tray icon, the help page)
    User,   // the user's own file (the settings): it must belong to the user running the program
};

// The first maxBytes of the file at path, when the path leads to a regular file (a link is followed); none for a
// missing file, a folder, a named pipe, a device, a socket, or a file of the wrong owner. Never waits: the kind is
// checked before the file is opened, and again on the open file.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, Owner owner = Owner::Anyone);

// Whether the path leads to a regular file that can be opened for reading; checked the same way, never waits.
bool isReadableRegularFile(const QString& path, Owner owner = Owner::Anyone);

// Whether a save may put a new file where the path leads: nothing there yet, or a regular file of the user's,
// reached directly or through a link. Never a named pipe, a device, a folder, a link that leads nowhere (the save
// would create its target) or another user's file.
bool maySaveOver(const QString& path);

// A folder the user owns and neither group nor others may write (a link to a folder is followed): nobody else can
// place a file or a link in it.
bool isPrivateFolder(const QString& folder);

} // namespace tidewisp
