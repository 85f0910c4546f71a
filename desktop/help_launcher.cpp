#include "desktop/help_launcher.h"

#include "clock/clock_text.h"
#include "clock/safe_files.h"
#include "platform/platform.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace tidewisp {

void openHelpDocument(Platform& platform)
{
    const QString path = platform.dataFilePath(helpDocumentPath);
    // A viewer handed a missing file shows its own obscure error, or nothing at all; we say it plainly.
    // Only a regular file: opening a named pipe would wait for good, and a viewer shows no folder or device.
    if (isReadableRegularFile(path)) {
        openOrSay(platform, QUrl::fromLocalFile(path));
    } else {
        platform.messageBox(QStringLiteral("Helpview error (no html)"), programTitle, MessageButtons::Ok);
    }
}

void openHelpDocument(Platform& platform, QWidget& owner)
{
    // The box runs the event loop; the asking window may be gone by the time it is answered.
    const QPointer<QWidget> asking(&owner);
    openHelpDocument(platform);
    if (asking)
        asking->close();
}

void openOrSay(Platform& platform, const QUrl& url)
{
    if (platform.openUrl(url))
        return;
    platform.messageBox(QStringLiteral("次のアドレスを開くプログラムを起動できませんでした。\r") +
                            url.toDisplayString(),
                        programTitle, MessageButtons::Ok, MessageIcon::Exclamation);
}

} // namespace tidewisp
