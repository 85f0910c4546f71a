#pragma once

#include <QObject>
#include <QString>

namespace tidewisp {

class TrayIconBackend;

// The clock's one icon in the notification area. Add shows it, SetTrayTip changes its tip, Remove takes it
// away; presses on it come back as IconMouse with 1 for the left button and 2 for the right.
class ZIconTray : public QObject
{
    Q_OBJECT
public:
    explicit ZIconTray(TrayIconBackend& backend, QObject* parent = nullptr);
    ~ZIconTray() override;

    void AddTrayIcon(int id, const QString& iconPath, const QString& text);
    void SetTrayTip(const QString& text);
    void RemoveTrayIcon();

    // False on a desktop without a notification area.
    bool isAvailable() const;
    bool isShown() const { return shown_; }

signals:
    void IconMouse(int button);

private:
    TrayIconBackend& backend_;
    bool shown_ = false;
};

} // namespace tidewisp
