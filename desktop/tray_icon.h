#pragma once

#include "desktop/panel_menu_entries.h"

#include <QObject>
#include <QString>

namespace tidewisp {

class ClockModel;
class Platform;
class TrayIconBackend;

// The clock's one icon in the notification area, shown while the model says the clock is in the tray, with the tip
// the model gives. Presses on it are reported by button, and so are the panel menu's entries chosen in the menu that
// a StatusNotifier desktop draws for it; what they do is the app's to decide.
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
    void menuChosen(PanelChoice choice);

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
