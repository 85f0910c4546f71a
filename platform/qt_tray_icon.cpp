#include "platform/qt_tray_icon.h"

#include "clock/safe_files.h"

#include <QAction>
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

void QtTrayIcon::setMenuEntries(const QStringList& captions)
{
    // Qt chose how to show the icon when it made it, once: as a StatusNotifierItem on D-Bus when a watcher with a
    // registered host was on the session bus, or else as a window embedded in an X11 notification area. Only the
    // D-Bus icon gives a context menu a platform menu, which it exports through com.canonical.dbusmenu as the item's
    // Menu; that is how we tell. The embedded icon would pop our menu up on a right click itself, over the panel menu
    // window the same click opens, so there the menu is taken back before anything can show it.
    auto menu = std::make_unique<QMenu>();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QAction* action = menu->addAction(captions.at(i));
        // Queued: a choice may wait for the user in a box, and the desktop's call that carried it must be answered
        // first.
        QObject::connect(
            action, &QAction::triggered, menu.get(),
            [this, index = int(i)] {
                if (onMenuChoice)
                    onMenuChoice(index);
            },
            Qt::QueuedConnection);
    }
    icon_.setContextMenu(menu.get());
    if (menu->platformMenu()) {
        menu_ = std::move(menu);
        return;
    }
    icon_.setContextMenu(nullptr);
    menu_.reset();
}

} // namespace tidewisp
