#include "platform/qt_tray_icon.h"

#include "clock/safe_files.h"

#include <QAction>
#include <QBuffer>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

namespace tidewisp {

QtTrayIcon::QtTrayIcon() = default;

void QtTrayIcon::make()
{
    if (icon_)
        return;
    menu_ = std::make_unique<QMenu>();
    icon_ = std::make_unique<QSystemTrayIcon>();
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!onMouse)
            return;
        if (reason == QSystemTrayIcon::Trigger)
            onMouse(ButtonLeft);
        else if (reason == QSystemTrayIcon::Context)
            onMouse(ButtonRight);
    });
    // Only an icon on D-Bus gives its context menu a platform menu, the one it exports: that is how we learn which
    // way Qt chose. The embedded icon would pop our menu up itself on a right click, over the panel menu window the
    // same click opens, so there the menu is taken back before anything can show it.
    icon_->setContextMenu(menu_.get());
    if (!menu_->platformMenu()) {
        icon_->setContextMenu(nullptr);
        menu_.reset();
        return;
    }
    setMenuEntries(menuCaptions_);
    // Whether the tray is still there. Qt's own answer for an icon on D-Bus opens a connection to the bus and asks
    // the watcher, waiting on it for up to 25 s, and the clock asks every second while it is in the tray: a hung
    // panel would freeze the clock. The watcher's name coming and going is told to us instead; it was there a
    // moment ago, when Qt made the icon.
    watcherWatch_ = std::make_unique<QDBusServiceWatcher>(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus(),
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(watcherWatch_.get(), &QDBusServiceWatcher::serviceRegistered, [this] { watcherPresent_ = true; });
    QObject::connect(watcherWatch_.get(), &QDBusServiceWatcher::serviceUnregistered,
                     [this] { watcherPresent_ = false; });
}

QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::isAvailable() const
{
    // Asking is the first use: the tray's answer depends on which way Qt shows the icon.
    const_cast<QtTrayIcon*>(this)->make();
    if (watcherWatch_)
        return watcherPresent_;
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
    make();
    icon_->setIcon(loadIcon(iconPath));
    icon_->setToolTip(text);
    icon_->show();
}

void QtTrayIcon::setToolTip(const QString& text)
{
    if (icon_)
        icon_->setToolTip(text);
}

void QtTrayIcon::hide()
{
    if (icon_)
        icon_->hide();
}

void QtTrayIcon::setMenuEntries(const QStringList& captions)
{
    menuCaptions_ = captions;
    if (!menu_)
        return;
    menu_->clear();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QAction* action = menu_->addAction(captions.at(i));
        // Queued: a choice may wait for the user in a box, and the desktop's call that carried it must be answered
        // first.
        QObject::connect(
            action, &QAction::triggered, menu_.get(),
            [this, index = int(i)] {
                if (onMenuChoice)
                    onMenuChoice(index);
            },
            Qt::QueuedConnection);
    }
}

} // namespace tidewisp
