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

private:
    QSystemTrayIcon icon_;
};

} // namespace tidewisp
