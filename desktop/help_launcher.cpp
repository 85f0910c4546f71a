#include "desktop/help_launcher.h"

#include "clock/clock_text.h"
#include "clock/form_base.h"
#include "platform/platform.h"

#include <QFile>
#include <QUrl>

namespace tidewisp
{

void OpenHelpDocument(Platform& platform, FormBase& owner)
{
    const QString path = platform.dataFilePath(helpDocumentPath);
    // A viewer handed a missing file shows its own obscure error, or nothing at all; we say it plainly.
    QFile document(path);
    if (document.open(QIODevice::ReadOnly)) {
        document.close();
        platform.openUrl(QUrl::fromLocalFile(path));
    } else {
        platform.messageBox(QStringLiteral("Helpview error (no html)"), programTitle, MbOk);
    }
    owner.unload();
}

} // namespace tidewisp
