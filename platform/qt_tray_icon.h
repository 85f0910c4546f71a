#pragma once

#include "platform/platform.h"

#include <QSystemTrayIcon>

namespace tidewisp {

class QtTrayIcon : public TrayIconBackend
{
public:
    QtTrayIcon();

    bool isAvailable() const override;
    void show(const QString& iconPath, const QString& text) override;
    void setToolTip(const QString& text) override;
    void hide() override;

    // The icon in the file when it is a regular file that holds one; otherwise the program's own icon. Never waits on
    // a named pipe or a device put in its place.
    static QIcon loadIcon(const QString& path);

private:
    QSystemTrayIcon icon_;
};

} // namespace tidewisp
