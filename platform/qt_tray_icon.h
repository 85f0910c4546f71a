#pragma once

#include "platform/platform.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

namespace tidewisp {

class QtTrayIcon : public TrayIconBackend
{
public:
    QtTrayIcon();

    bool isAvailable() const override;
    void show(const QString& iconPath, const QString& text) override;
    void setToolTip(const QString& text) override;
    void hide() override;
    void setMenuEntries(const QStringList& captions) override;

    // Whether the desktop shows the entries as the icon's own menu: Qt shows the icon as a StatusNotifierItem.
    bool exportsMenu() const { return menu_ != nullptr; }

    // The icon in the file when it is a regular file that holds one; otherwise the program's own icon. Never waits on
    // a named pipe or a device put in its place.
    static QIcon loadIcon(const QString& path);

private:
    // Before the icon, so that it outlives it: Qt's D-Bus icon keeps the exported form of the menu until it goes.
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon icon_;
};

} // namespace tidewisp
