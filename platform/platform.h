#pragma once

#include "clock/sound_role.h"
#include "clock/time_source.h"
#include "clock/user_message.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Everything the clock needs from the desktop goes through this interface, so that
// tests can set the time, answer message boxes and watch sounds and the tray.
// The real implementation lives in QtPlatform; tests use FakePlatform.

class QWidget;

namespace tidewisp {

// Mouse button codes the handlers take; anything else is ignored.
enum MouseButton : int { ButtonLeft = 1, ButtonRight = 2 };

struct FontChoice {
    QString name;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// The notification-area icon. One icon per program; mouse presses come back through onMouse.
class TrayIconBackend
{
public:
    virtual ~TrayIconBackend() = default;
    virtual bool isAvailable() const = 0;
    virtual void show(const QString& iconPath, const QString& text) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void hide() = 0;
    // The menu of the icon, top to bottom, for a desktop that draws the icon's menu itself and tells the program
    // nothing of a right click (a StatusNotifier host); the index of the entry chosen there comes back through
    // onMenuChoice, later, from the event loop. Where the desktop reports presses instead, nothing changes:
    // they keep coming through onMouse.
    virtual void setMenuEntries(const QStringList& captions) = 0;
    std::function<void(int button)> onMouse;
    std::function<void(int index)> onMenuChoice;
};

// now() is the current local date and time; nothing else in the program reads the system clock.
class Platform : public TimeSource
{
public:
    // A modal box; returns the button pressed. With Yes and No, Yes is the default.
    virtual MessageAnswer messageBox(const QString& text, const QString& caption, MessageButtons buttons,
                                     MessageIcon icon = MessageIcon::None) = 0;
    // The box a user message asks for: OK only.
    void show(const UserMessage& message)
    {
        messageBox(message.text, message.caption, MessageButtons::Ok, message.icon);
    }

    // The folder that holds the program.
    virtual QString programFolder() const = 0;
    // Where position.www is read and written.
    virtual QString settingsFilePath() const = 0;
    // A file shipped with the program ("sss.ico", "twhlp/index.htm"): the program's folder first,
    // then the installed data folder. Returns the program-folder path when neither has it.
    virtual QString dataFilePath(const QString& relativePath) const = 0;

    // Claims the one-per-user instance; false when another instance holds it.
    virtual bool claimSingleInstance() = 0;
    // Ends the program with the given exit status once control returns to the event loop.
    virtual void endProgram(int status) = 0;
    // A problem told on the program's error output, where no box may wait for an answer: the program is ending.
    virtual void reportError(const QString& text) = 0;

    // Plays a sound file once without waiting. False when it cannot be played (no such file, nothing it can
    // decode, no sound server); the caller decides whether the user hears of it. An alarm plays as an alarm, so that
    // muting the desktop's event sounds does not silence it; anything else plays as an event sound.
    virtual bool playSound(const QString& path, SoundRole role) = 0;
    // The desktop's bell, an event sound.
    virtual void beep() = 0;
    // Makes ready, without waiting, what playing takes, so that a sound due soon starts on its second.
    virtual void prepareSound() = 0;
    // Hands back to the system what starting or a window that has gone left behind: freed memory the allocator
    // keeps, and the pages of font files and translations read while they were set up. Whatever is still used
    // comes back.
    virtual void releaseUnusedMemory() = 0;

    // A desktop notification about the alarm, shown until withdrawn or replaced by the next one. Without a
    // notification service nothing happens: the alarm's own window and sound never depend on it.
    virtual void notifyAlarm(const QString& summary, const QString& body) = 0;
    virtual void withdrawAlarmNotification() = 0;

    // Holds (true) or lets go of (false) the session's idle-sleep inhibitor, so that a machine left alone does not
    // suspend just before the alarm. Without logind or a session manager nothing happens.
    virtual void holdIdleInhibitor(bool hold) = 0;
    // Arms a timer that wakes a suspended machine at the moment, replacing any armed before; none disarms it. Where
    // the desktop cannot wake the machine this way nothing happens.
    virtual void setWakeMoment(const std::optional<QDateTime>& moment) = 0;
    // `resumed` runs each time the machine has woken from suspend.
    virtual void watchResume(std::function<void()> resumed) = 0;

    // Hands a web page, a mailto: address or a local file to the desktop's default program.
    // False when no program could be started for it (none installed, xdg-open missing).
    virtual bool openUrl(const QUrl& url) = 0;

    // A file-open chooser; empty when cancelled.
    virtual QString chooseOpenFile(const QString& title, const QString& filterLabel, const QString& pattern) = 0;
    // A font chooser preset with the given font; empty when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& preset) = 0;

    // Where the window system has a visible top-level window right now, in logical pixels. Just after the window
    // is mapped, Qt's own idea of the position can still be the window manager's frame-relative 0,0.
    virtual QPoint windowPosition(const QWidget& window) const = 0;

    // Geometry of the primary screen, in logical pixels.
    virtual QRect primaryScreenGeometry() const = 0;

    virtual TrayIconBackend& trayIcon() = 0;
};

} // namespace tidewisp
