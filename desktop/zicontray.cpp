/*
 * Wraps a tray backend in add, tip and remove calls, keeping shown_ in step with them; left and
 * right presses come back as IconMouse.
 */
#include "desktop/zicontray.h"

#include "platform/platform.h"

namespace tidewisp {

ZIconTray::ZIconTray(TrayIconBackend& backend, QObject* parent) : QObject(parent), backend_(backend)
{
    backend_.onMouse = [this](int button) {
        // Other button codes are dropped.
        if (button == ButtonLeft || button == ButtonRight)
            emit IconMouse(button);
    };
}

ZIconTray::~ZIconTray()
{
    // Cleared so a later press cannot call into this deleted object.
    backend_.onMouse = nullptr;
}

void ZIconTray::AddTrayIcon(int /*id*/, const QString& iconPath, const QString& text)
{
    backend_.show(iconPath, text);
    shown_ = true;
}

void ZIconTray::SetTrayTip(const QString& text)
{
    backend_.setToolTip(text);
}

void ZIconTray::RemoveTrayIcon()
{
    backend_.hide();
    shown_ = false;
}

bool ZIconTray::isAvailable() const
{
    return backend_.isAvailable();
}

} // namespace tidewisp
