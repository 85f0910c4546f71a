#include "platform/qt_tray_icon.h"

#include <QGuiApplication>

namespace tidewisp {

QtTrayIcon::QtTrayIcon()
{
    QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!onMouse)
            return;
        if (reason == QSystemTrayIcon::Trigger)
            onMouse(ButtonLeft);
        else if (reason == QSystemTrayIcon::Context)
            onMouse(ButtonRight);
    });
}

bool QtTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::show(const QString& iconPath, const QString& text)
{
    QIcon icon(iconPath);
    // A missing icon file must not leave an invisible icon: fall back to the program's own.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = QGuiApplication::windowIcon();
    icon_.setIcon(icon);
    icon_.setToolTip(text);
    icon_.show();
}

void QtTrayIcon::setToolTip(const QString& text)
{
    icon_.setToolTip(text);
}

void QtTrayIcon::hide()
{
    icon_.hide();
}

} // namespace tidewisp
