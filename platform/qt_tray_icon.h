#pragma once

#include "platform/platform.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

class QDBusServiceWatcher;

namespace tidewisp {

// Qt decides once, when the icon is made, how to show it: as a StatusNotifierItem on D-Bus when a watcher with a
// registered host is on the session bus (KDE, GNOME's AppIndicator extension), or else as a window embedded in an
// X11 notification area. On D-Bus the desktop draws the icon's menu itself, from the menu Qt exports through
// com.canonical.dbusmenu; in an X11 notification area the right button is ours, for the panel menu window.
class QtTrayIcon : public TrayIconBackend
{
public:
    QtTrayIcon();
    ~QtTrayIcon() override;

    bool isAvailable() const override;
    void show(const QString& iconPath, const QString& text) override;
    void setToolTip(const QString& text) override;
    void hide() override;
    void setMenuEntries(const QStringList& captions) override;

    // The icon in the file when it is a regular file that holds one; otherwise the program's own icon. Never waits on
    // a named pipe or a device put in its place.
    static QIcon loadIcon(const QString& path);

private:
    // Made when the clock first asks about the tray: a clock that never goes there loads nothing of it.
    void make();

    // The menu and the watch are there only for an icon on D-Bus. The menu comes before the icon, so that it outlives
    // it: Qt's D-Bus icon keeps the exported form of the menu until it goes.
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QDBusServiceWatcher> watcherWatch_;
    bool watcherPresent_ = true;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QStringList menuCaptions_;
};

} // namespace tidewisp
