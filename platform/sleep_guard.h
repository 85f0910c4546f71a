#pragma once

#include <QObject>

#include <functional>

namespace tidewisp {

// What the clock asks of logind (and of the desktop's session manager, where there is one) so that a pending alarm
// is not slept through: an idle inhibitor while the alarm is near, and word when the machine wakes from suspend.
// Every call is asynchronous with a time limit; without the services the clock runs as it would anyway.
class SleepGuard : public QObject
{
    Q_OBJECT
public:
    explicit SleepGuard(QObject* parent = nullptr);
    ~SleepGuard() override;

    void holdIdleInhibitor(bool hold);
    void watchResume(std::function<void()> resumed);

private slots:
    void onPrepareForSleep(bool goingToSleep);

private:
    void takeInhibitors();
    void releaseInhibitors();

    bool wanted_ = false;
    bool logindPending_ = false;
    bool sessionPending_ = false;
    // logind keeps the inhibitor for as long as this descriptor is open anywhere; -1: none.
    int logindInhibitor_ = -1;
    uint sessionCookie_ = 0;
    std::function<void()> resumed_;
    bool watching_ = false;
};

} // namespace tidewisp
