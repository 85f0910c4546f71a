#pragma once

#include "platform/platform.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace tidewisp::test {

struct RecordedBox {
    QString text;
    QString caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};

// A notification area that records what the program asks of it.
class FakeTrayIcon : public TrayIconBackend
{
public:
    bool available = true;
    bool shown = false;
    QString iconPath;
    QString toolTip;
    QStringList calls; // "show", "tip", "hide" in the order made
    QStringList menuEntries;

    bool isAvailable() const override { return available; }
    void show(const QString& path, const QString& text) override;
    void setToolTip(const QString& text) override;
    void hide() override;
    void setMenuEntries(const QStringList& captions) override { menuEntries = captions; }
    // As if the user pressed a mouse button on the icon.
    void press(int button);
    // As if the user chose the entry at this index in the menu a StatusNotifier desktop draws for the icon.
    void choose(int index);
};

// The platform layer for tests: the clock reads a time the test sets, message boxes take scripted answers,
// and every sound, URL and chooser request is recorded. Files live in a temporary program folder.
class FakePlatform : public Platform
{
public:
    FakePlatform();

    // Time.
    QDateTime current = QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0));
    void setNow(const QDateTime& moment) { current = moment; }
    void advance(qint64 seconds) { current = current.addSecs(seconds); }

    // Message boxes: each box takes the next scripted answer; a box nobody expected fails the test.
    std::deque<MessageAnswer> answers;
    QList<RecordedBox> boxes;
    void answerNext(MessageAnswer answer) { answers.push_back(answer); }
    // Runs while a box is up, as the event loop inside a modal box would (timers keep firing there).
    std::function<void()> whileBoxIsUp;

    // Files.
    QTemporaryDir folder;
    QString settingsPath() const { return settingsFilePath(); }
    void writeSettings(const QByteArray& bytes) const;
    QByteArray readSettings() const;

    bool otherInstanceRunning = false;
    QList<int> endedWith;
    QStringList reportedErrors; // what went to the error output

    QStringList playedSounds;
    QList<SoundRole> playedRoles; // beside playedSounds, one for each
    // Paths whose playing fails, as a file that is no sound would.
    QStringList unplayableSounds;
    int beeps = 0;
    // How often the sound was made ready ahead, and the time it was first.
    int soundPreparations = 0;
    QDateTime soundPreparedAt;
    QList<QUrl> openedUrls;
    // The idle inhibitor taken (true) and let go (false), in order; and the wake from suspend, as logind reports it.
    QList<bool> idleInhibitorCalls;
    std::function<void()> resumeHandler;
    // Each wake moment set (none: disarmed), in order.
    QList<std::optional<QDateTime>> wakeMoments;
    void resume() const
    {
        if (resumeHandler)
            resumeHandler();
    }
    // Desktop notifications in the order asked: {"notify", summary, body} or {"withdraw"}.
    QList<QStringList> notifications;

    std::deque<QString> chosenFiles;
    QList<QStringList> fileChooserRequests; // title, filter label, pattern
    std::deque<std::optional<FontChoice>> chosenFonts;
    QList<FontChoice> fontChooserPresets;

    QRect screen = QRect(0, 0, 1024, 768);
    // How often the window system was asked where a window is.
    mutable int windowPositionQueries = 0;
    FakeTrayIcon tray;

    QDateTime now() const override { return current; }
    MessageAnswer messageBox(const QString& text, const QString& caption, MessageButtons buttons,
                             MessageIcon icon) override;
    QString programFolder() const override { return folder.path(); }
    QString settingsFilePath() const override;
    QString dataFilePath(const QString& relativePath) const override;
    bool claimSingleInstance() override { return !otherInstanceRunning; }
    void endProgram(int status) override { endedWith << status; }
    void reportError(const QString& text) override { reportedErrors << text; }
    bool playSound(const QString& path, SoundRole role) override;
    void beep() override { ++beeps; }
    // How often unused memory was handed back.
    int memoryReleases = 0;
    void releaseUnusedMemory() override { ++memoryReleases; }
    void prepareSound() override
    {
        if (soundPreparations++ == 0)
            soundPreparedAt = current;
    }
    void notifyAlarm(const QString& summary, const QString& body) override
    {
        notifications << QStringList{QStringLiteral("notify"), summary, body};
    }
    void withdrawAlarmNotification() override { notifications << QStringList{QStringLiteral("withdraw")}; }
    void holdIdleInhibitor(bool hold) override { idleInhibitorCalls << hold; }
    void watchResume(std::function<void()> resumed) override { resumeHandler = std::move(resumed); }
    void setWakeMoment(const std::optional<QDateTime>& moment) override { wakeMoments << moment; }
    // What openUrl answers: false as when no browser or mail program could be started.
    bool urlsOpen = true;
    bool openUrl(const QUrl& url) override
    {
        openedUrls << url;
        return urlsOpen;
    }
    QString chooseOpenFile(const QString& title, const QString& filterLabel, const QString& pattern) override;
    std::optional<FontChoice> chooseFont(const FontChoice& preset) override;
    QPoint windowPosition(const QWidget& window) const override;
    QRect primaryScreenGeometry() const override { return screen; }
    TrayIconBackend& trayIcon() override { return tray; }
};

// The 20 lines of a settings file, joined with CR LF.
QByteArray settingsFileBytes(const QStringList& lines);

} // namespace tidewisp::test
