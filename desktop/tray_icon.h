#pragma once

#include <QObject>
#include <QString>

namespace tidewisp {

class ClockModel;
class Platform;
class TrayIconBackend;

// The clock's one icon in the notification area, shown while the model says the clock is in the tray, with the tip
// the model gives. Presses on it are reported by button; what they do is the app's to decide.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    TrayIcon(TrayIconBackend& backend, const ClockModel& model, const Platform& platform, QObject* parent = nullptr);
    ~TrayIcon() override;

    // False on a desktop without a notification area.
    bool isAvailable() const;

signals:
    void leftClicked();
    void rightClicked();

private:
    void followTray();
    void followTip();
    void setTip(const QString& text);

    TrayIconBackend& backend_;
    const ClockModel& model_;
    const Platform& platform_;
    bool shown_ = false;
    // What the icon was last given: the model reports a change of the tray and of the tip one after the other.
    QString tip_;
};

} // namespace tidewisp
