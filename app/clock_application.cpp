#include "app/clock_application.h"

#include "alarm/alarm_window.h"
#include "alarm/calendar_window.h"
#include "clock/clock_text.h"
#include "clock/clock_window.h"
#include "clock/startup_window.h"
#include "desktop/about_window.h"
#include "desktop/help_launcher.h"
#include "desktop/panel_menu.h"
#include "desktop/tray_icon.h"
#include "dialogs/font_dialog.h"
#include "dialogs/settings_dialog.h"
#include "platform/platform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <utility>

namespace tidewisp {

namespace {
const QString alreadyRunningText = QStringLiteral("すでに起動しています。\r重複起動はできません。");
const QString alreadyRunningCaption = QStringLiteral("重複起動防止シークエンス");
// What the desktop's notification says; the alarm message is its body.
const QString alarmReachedSummary = QStringLiteral("設定日時になりました。");
const QString alarmPassedSummary = QStringLiteral("設定した日時が過ぎました。");
const QString noTrayText =
    QStringLiteral("通知領域（システムトレイ）が見つからないため、バックグラウンドに移せません。\r"
                   "時計はこのまま画面に表示しておきます。");
} // namespace

ClockApplication::ClockApplication(Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform), store_(platform.settingsFilePath()), model_(platform, store_),
      wakeup_(platform), settingsDialog_([this] {
          auto* dialog = new SettingsDialog(model_, platform_);
          connect(dialog, &SettingsDialog::fontsRequested, this, [this] { fontDialog_.show()->raise(); });
          return dialog;
      }),
      fontDialog_([this] { return new FontDialog(model_, platform_); }), alarmWindow_([this] {
          auto* window = new AlarmWindow(model_);
          // Closed by the user or discarded at the end: the alarm is dealt with, and so is its notification.
          connect(window, &QObject::destroyed, this, [this] { platform_.withdrawAlarmNotification(); });
          return window;
      }),
      calendarWindow_([this] { return new CalendarWindow(platform_); }), aboutWindow_([this] {
          auto* about = new AboutWindow(platform_);
          connect(about, &AboutWindow::supportContacted, this, [this] { settingsDialog_.close(); });
          return about;
      }),
      panelMenu_([this] {
          auto* menu = new PanelMenu(platform_);
          connect(menu, &PanelMenu::chosen, this, &ClockApplication::followPanelChoice);
          return menu;
      })
{
    model_.setPlaceProvider([this] { return clockWindow_ ? clockWindow_->placeTwips() : QPoint(); });
    connect(&wakeup_, &SecondWakeup::secondBegan, this, &ClockApplication::onSecond);
}

ClockApplication::~ClockApplication()
{
    // The secondary windows go first: some of them look at the model or the clock window as they close.
    panelMenu_.destroy();
    aboutWindow_.destroy();
    calendarWindow_.destroy();
    alarmWindow_.destroy();
    fontDialog_.destroy();
    settingsDialog_.destroy();
}

bool ClockApplication::start()
{
    if (!platform_.claimSingleInstance()) {
        platform_.messageBox(alreadyRunningText, alreadyRunningCaption, MessageButtons::Ok, MessageIcon::Exclamation);
        platform_.endProgram(1);
        return false;
    }
    // Saves killed half-way left their unfinished copies; none of ours can be saving now that we hold the claim.
    store_.removeStaleCopies();
    model_.load();
    clockWindow_ = std::make_unique<ClockWindow>(model_, platform_);
    trayIcon_ = std::make_unique<TrayIcon>(platform_.trayIcon(), model_, platform_);
    wireModel();
    wireClockWindow();
    wireSession();
    started_ = true;
    model_.start();
    clockWindow_->show();
    wakeup_.start();
    // Asleep across the alarm second, the clock would only find out at its next wakeup: look at once.
    platform_.watchResume([this] {
        if (ending_)
            return;
        model_.tick(platform_.now());
        guardAgainstSleep();
    });
    guardAgainstSleep();
    prepareSoundAhead();
    // Once the face has been drawn a time or two, its glyphs are cached and what setting it up took is not needed.
    secondsToMemoryRelease_ = 2;
    return true;
}

void ClockApplication::wireModel()
{
    connect(&model_, &ClockModel::messageRequested, this, [this](const UserMessage& message) {
        platform_.show(message);
        // A missed alarm is told in that box; once it is answered the notification has said all it had to.
        if (std::exchange(missedNoticeShown_, false))
            platform_.withdrawAlarmNotification();
    });
    // Before the box that reports it, which waits for the user: the desktop hears of it at once.
    connect(&model_, &ClockModel::alarmMissed, this, [this] {
        platform_.notifyAlarm(alarmPassedSummary, model_.settings().alarmMessage);
        missedNoticeShown_ = true;
    });
    connect(&model_, &ClockModel::soundRequested, this, &ClockApplication::playSound);
    connect(&model_, &ClockModel::alarmRaised, this, &ClockApplication::showAlarm);
    // Every second that passes and every change of the alarm (rung, missed, set again, cancelled) comes with one
    // of these.
    connect(&model_, &ClockModel::timeChanged, this, &ClockApplication::guardAgainstSleep);
    connect(&model_, &ClockModel::countdownChanged, this, &ClockApplication::guardAgainstSleep);
    connect(&model_, &ClockModel::timeChanged, this, &ClockApplication::prepareSoundAhead);
    connect(&model_, &ClockModel::countdownChanged, this, &ClockApplication::prepareSoundAhead);
    connect(trayIcon_.get(), &TrayIcon::leftClicked, this, &ClockApplication::leaveTray);
    // After the icon's own connection: the icon is shown before the clock goes.
    connect(&model_, &ClockModel::trayChanged, this, [this] {
        if (model_.inTray())
            clockWindow_->hideToTray();
        else if (!clockWindow_->isVisible())
            clockWindow_->showFromTray();
    });
    connect(trayIcon_.get(), &TrayIcon::rightClicked, this, [this] { panelMenu_.show(); });
    connect(trayIcon_.get(), &TrayIcon::menuChosen, this, &ClockApplication::followPanelChoice);
}

void ClockApplication::wireClockWindow()
{
    ClockWindow* window = clockWindow_.get();
    connect(window, &ClockWindow::settingsToggleRequested, this, [this] { settingsDialog_.toggle(); });
    connect(window, &ClockWindow::aboutToggleRequested, this, [this] { aboutWindow_.toggle(); });
    connect(window, &ClockWindow::calendarToggleRequested, this, [this] { calendarWindow_.toggle(); });
    connect(window, &ClockWindow::trayRequested, this, &ClockApplication::enterTray);
    connect(window, &ClockWindow::quitRequested, this, &ClockApplication::quit);
}

void ClockApplication::wireSession()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return;
#ifndef QT_NO_SESSIONMANAGER
    // The session manager asks before the session ends; it may end the program without another word.
    connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { commitData(); });
#endif
    // Whatever else ends the event loop (Qt's own quit on the session's end) still saves.
    connect(application, &QCoreApplication::aboutToQuit, this, [this] {
        if (started_ && !ending_)
            saveQuietly();
    });
}

void ClockApplication::onSecond()
{
    model_.tick(platform_.now());
    if (secondsToMemoryRelease_ > 0 && --secondsToMemoryRelease_ == 0) {
        clockWindow_->cacheFaceGlyphs();
        platform_.releaseUnusedMemory();
    }
    // The notification area went away (its panel ended or crashed) while the clock was in it: nobody could reach
    // the clock there, not even a new start. It comes back on screen where it was, and stays there when a
    // notification area returns; the user chooses again.
    if (model_.inTray() && !trayIcon_->isAvailable())
        leaveTray();
}

void ClockApplication::showAlarm(bool missedWhileAway)
{
    // A window opened afresh goes where the user looks for the clock, on its screen, whatever the window manager
    // would choose; one still open stays where the user has put it.
    const bool opening = !alarmWindow_.isOpen();
    AlarmWindow* window = alarmWindow_.make();
    if (opening)
        window->centreOn(clockScreenArea());
    window->show();
    window->showMessage(model_.settings().alarmMessage, missedWhileAway);
    // Our window does not take the focus by design; the desktop's notification is what reaches a user who is
    // busy elsewhere or looking at another screen.
    platform_.notifyAlarm(missedWhileAway ? alarmPassedSummary : alarmReachedSummary, model_.settings().alarmMessage);
}

QRect ClockApplication::clockScreenArea() const
{
    // The clock keeps its place while it is in the tray, so its screen is known then too.
    const QScreen* screen = QGuiApplication::screenAt(clockWindow_->geometry().center());
    if (!screen)
        screen = clockWindow_->screen();
    return screen ? screen->availableGeometry() : platform_.primaryScreenGeometry();
}

void ClockApplication::playSound(const QString& path, SoundRole role)
{
    // An alarm or chime that cannot be played is silence, as a missing file always was.
    if (path.isEmpty())
        platform_.beep();
    else
        platform_.playSound(path, role);
}

void ClockApplication::guardAgainstSleep()
{
    // Ten minutes is longer than any desktop's idle delay is likely to have left when the alarm is set close; the
    // inhibitor goes as soon as the alarm rings, is missed, replaced by a later one or cancelled.
    constexpr qint64 guardSeconds = 10 * 60;
    // A suspended machine wakes for the alarm, where the desktop allows it, for as long as the alarm is pending.
    std::optional<QDateTime> wakeAt;
    if (!ending_ && model_.alarmState() == AlarmState::CountingDown)
        wakeAt = model_.alarmMoment();
    if (wakeAt != wakeMoment_) {
        wakeMoment_ = wakeAt;
        platform_.setWakeMoment(wakeAt);
    }
    const bool wanted = !ending_ && model_.alarmDueWithin(guardSeconds);
    if (wanted == idleInhibited_)
        return;
    idleInhibited_ = wanted;
    platform_.holdIdleInhibitor(wanted);
}

void ClockApplication::prepareSoundAhead()
{
    // As long before as the idle inhibitor: the libraries load and the sound server is reached while nothing is
    // due, and a clock that never sounds never loads them.
    constexpr qint64 aheadSeconds = 10 * 60;
    if (soundPrepared_ || ending_ || !model_.soundDueWithin(aheadSeconds))
        return;
    soundPrepared_ = true;
    platform_.prepareSound();
}

void ClockApplication::enterTray()
{
    // Hidden without a notification area, the clock could be reached by no one, not even a new start.
    if (!trayIcon_->isAvailable()) {
        platform_.messageBox(noTrayText, programTitle, MessageButtons::Ok);
        return;
    }
    StartupWindow progress;
    progress.show();
    progress.setProgress(35);
    model_.enterTray();
    progress.setProgress(100);
    secondsToMemoryRelease_ = 1;
}

void ClockApplication::leaveTray()
{
    if (!model_.inTray())
        return;
    clockWindow_->showFromTray();
    model_.leaveTray();
}

void ClockApplication::followPanelChoice(PanelChoice choice)
{
    switch (choice) {
    case PanelChoice::ShowClock:
        leaveTray();
        return;
    case PanelChoice::Settings:
        settingsDialog_.show();
        return;
    case PanelChoice::About:
        aboutWindow_.show();
        return;
    case PanelChoice::Help:
        // Our own panel menu opens the help itself; this is the desktop's menu, where no window of ours asked.
        openHelpDocument(platform_);
        return;
    case PanelChoice::Quit:
        clockWindow_->askToQuit();
        return;
    }
}

void ClockApplication::quit()
{
    // A clock that never started has nothing of the user's to save.
    if (ending_ || !started_)
        return;
    ending_ = true;
    guardAgainstSleep();
    model_.save();
    wakeup_.stop();
    platform_.endProgram(0);
}

void ClockApplication::endOnSignal()
{
    if (ending_ || !started_)
        return;
    ending_ = true;
    const bool saved = saveQuietly();
    wakeup_.stop();
    platform_.endProgram(saved ? 0 : 1);
}

void ClockApplication::saveOnLostDisplay()
{
    if (ending_ || !started_)
        return;
    ending_ = true;
    wakeup_.stop();
    saveQuietly(clockWindow_->lastKnownPlaceTwips());
}

void ClockApplication::commitData()
{
    if (started_ && !ending_)
        saveQuietly();
}

bool ClockApplication::saveQuietly(std::optional<QPoint> placeTwips)
{
    const bool saved = placeTwips ? model_.saveAt(*placeTwips, true) : model_.save(true);
    if (!saved)
        platform_.reportError(QStringLiteral("cannot save the settings to ") + store_.path() +
                              QStringLiteral("; the file there is left as it was"));
    return saved;
}

} // namespace tidewisp
