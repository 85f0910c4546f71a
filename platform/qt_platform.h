#pragma once

#include "platform/canberra_sound.h"
#include "platform/desktop_notifications.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "platform/qt_tray_icon.h"
#include "platform/sleep_guard.h"

#include <memory>

class QProcess;

namespace tidewisp {

// The platform layer on Qt Widgets, libcanberra and the freedesktop services.
class QtPlatform : public Platform
{
public:
    QtPlatform();
    ~QtPlatform() override;

    QDateTime now() const override;
    int msInSecond() const override;
    MessageAnswer messageBox(const QString& text, const QString& caption, MessageButtons buttons,
                             MessageIcon icon) override;
    QString programFolder() const override;
    QString settingsFilePath() const override;
    QString dataFilePath(const QString& relativePath) const override;
    bool claimSingleInstance() override;
    void endProgram(int status) override;
    bool playSound(const QString& path, SoundRole role) override;
    void beep() override;
    void prepareSound() override;
    void releaseUnusedMemory() override;
    void notifyAlarm(const QString& summary, const QString& body) override;
    void withdrawAlarmNotification() override;
    void holdIdleInhibitor(bool hold) override;
    void watchResume(std::function<void()> resumed) override;
    void setWakeMoment(const std::optional<QDateTime>& moment) override;
    bool openUrl(const QUrl& url) override;
    QString chooseOpenFile(const QString& title, const QString& filterLabel, const QString& pattern) override;
    std::optional<FontChoice> chooseFont(const FontChoice& preset) override;
    QPoint windowPosition(const QWidget& window) const override;
    QRect primaryScreenGeometry() const override;
    TrayIconBackend& trayIcon() override;

    // Where the lock that keeps one clock per user lives; empty when no private folder can be had (see InstanceLock).
    static QString instanceLockPath();
    void reportError(const QString& text) override;
    // Every descriptor above the standard streams, close-on-exec: done before a program is started.
    static void markDescriptorsCloseOnExec();

private:
    QString settingsFilePath_;
    InstanceLock instanceLock_;
    CanberraSound sound_;
    std::unique_ptr<QtTrayIcon> tray_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::unique_ptr<SleepGuard> sleepGuard_;
    std::unique_ptr<QProcess> wakeHelper_;
    std::optional<QDateTime> wakeMoment_;
};

} // namespace tidewisp
