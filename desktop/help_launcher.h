#pragma once

#include <QString>

class QUrl;
class QWidget;

namespace tidewisp {

class Platform;

// Where the help document lives, below the program's folder or the installed data folder.
inline const QString helpDocumentPath = QStringLiteral("twhlp/index.htm");

// Opens the help document in the desktop's HTML viewer. A document that is missing, unreadable or no regular file
// (a named pipe, a folder, a device) is reported in a box instead, and nothing is handed to the desktop.
void openHelpDocument(Platform& platform);
// The same for a window of ours that asked: it closes in either case, once the box, if any, is answered.
void openHelpDocument(Platform& platform, QWidget& owner);

// Hands the address to the desktop's default program; when none can be started the user is told so in a box,
// instead of a button that seems to do nothing.
void openOrSay(Platform& platform, const QUrl& url);

} // namespace tidewisp
