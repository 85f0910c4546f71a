#include "platform/qt_tray_icon.h"

#include "clock/safe_files.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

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

QIcon QtTrayIcon::loadIcon(const QString& path)
{
    // Read here, not by QIcon: it would open whatever the path names, and wait in open() on a named pipe. An icon
    // file is a few kilobytes; a larger one is not ours.
    constexpr qint64 maxIconBytes = 4 << 20;
    QIcon icon;
    if (std::optional<QByteArray> bytes = readRegularFile(path, maxIconBytes)) {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Every size the file holds (an .ico has several), so the tray picks the one that fits.
        constexpr int maxImages = 32;
        int images = 0;
        do {
            const QImage image = reader.read();
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
        } while (++images < maxImages && reader.jumpToNextImage());
    }
    // A missing icon file must not leave an invisible icon: fall back to the program's own.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = QGuiApplication::windowIcon();
    return icon;
}

void QtTrayIcon::show(const QString& iconPath, const QString& text)
{
    icon_.setIcon(loadIcon(iconPath));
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
