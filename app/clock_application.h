#pragma once

#include "clock/clock_model.h"
#include "clock/second_wakeup.h"
#include "clock/settings_store.h"
#include "desktop/panel_menu_entries.h"
#include "ui/single_window.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tidewisp {

class AboutWindow;
class AlarmWindow;
class CalendarWindow;
class ClockWindow;
class FontDialog;
class PanelMenu;
class Platform;
class SettingsDialog;
class TrayIcon;

// The running program: the model, the clock window and every other window, wired together. The start-up sequence
// and the end of the program live here; the windows never reach one another.
class ClockApplication : public QObject
{
    Q_OBJECT
public:
    explicit ClockApplication(Platform& platform, QObject* parent = nullptr);
    ~ClockApplication() override;

    // Claims the one instance, loads the settings, starts the mode they name and shows the clock. False when
    // another clock runs: the user was told and the program is ending.
    bool start();
    bool isStarted() const { return started_; }

    // Saves and ends, once; for the exit question's Yes, a closed clock window and the session's end alike.
    void quit();
    // The same for a termination signal: nobody may be there to answer a box, so a save that fails is told on the
    // error output, and the program ends with status 1.
    void endOnSignal();
    // The X server has gone and the process is about to end: saves at the last place the window was known to be,
    // without asking the window system; a failure goes to the error output.
    void saveOnLostDisplay();
    // The session manager asks every program to save before the session ends; nothing ends yet.
    void commitData();
    // What each new second brings (the per-second wakeup calls it): the model's tick, and a look at whether the
    // notification area is still there.
    void onSecond();

    ClockModel& model() { return model_; }
    ClockWindow& clockWindow() { return *clockWindow_; }
    SingleWindow<SettingsDialog>& settingsDialog() { return settingsDialog_; }
    SingleWindow<FontDialog>& fontDialog() { return fontDialog_; }
    SingleWindow<AlarmWindow>& alarmWindow() { return alarmWindow_; }
    SingleWindow<CalendarWindow>& calendarWindow() { return calendarWindow_; }
    SingleWindow<AboutWindow>& aboutWindow() { return aboutWindow_; }
    SingleWindow<PanelMenu>& panelMenu() { return panelMenu_; }

private:
    void wireModel();
    void wireClockWindow();
    void enterTray();
    void leaveTray();
    // An entry of the panel menu chosen, in our own window or in the menu the desktop draws for the icon.
    void followPanelChoice(PanelChoice choice);
    void wireSession();
    bool saveQuietly(std::optional<QPoint> placeTwips = std::nullopt);
    void playSound(const QString& path, SoundRole role);
    void showAlarm(bool missedWhileAway);
    // The free area of the screen that holds the clock window.
    QRect clockScreenArea() const;
    // Holds the idle inhibitor while the alarm is near and the wake timer while it is pending; lets go otherwise.
    void guardAgainstSleep();
    // Has the sound made ready once a sound is near, so that loading it never delays the alarm's second.
    void prepareSoundAhead();

    Platform& platform_;
    SettingsStore store_;
    ClockModel model_;
    SecondWakeup wakeup_;
    std::unique_ptr<ClockWindow> clockWindow_;
    std::unique_ptr<TrayIcon> trayIcon_;
    SingleWindow<SettingsDialog> settingsDialog_;
    SingleWindow<FontDialog> fontDialog_;
    SingleWindow<AlarmWindow> alarmWindow_;
    SingleWindow<CalendarWindow> calendarWindow_;
    SingleWindow<AboutWindow> aboutWindow_;
    SingleWindow<PanelMenu> panelMenu_;
    bool started_ = false;
    bool ending_ = false;
    bool idleInhibited_ = false;
    bool soundPrepared_ = false;
    // Seconds until what the start or the move into the tray left behind is handed back; 0: nothing due.
    int secondsToMemoryRelease_ = 0;
    std::optional<QDateTime> wakeMoment_;
    bool missedNoticeShown_ = false; // a missed alarm's notification waits for its box to be answered
};

} // namespace tidewisp
