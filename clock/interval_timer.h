#pragma once

#include <QObject>
#include <QTimer>

#include <optional>
#include <span>
#include <vector>

namespace tidewisp {

class Platform;
class SecondBoundary;

// What the shared wakeup needs to know of one attached timer.
struct WakeupDemand {
    int interval = 0; // 0: stopped
    bool firstTickPending = false;
};

// Milliseconds from now, msInSecond into the current second, until the shared wakeup; nothing when no timer runs.
// A timer that has just started is due after its own interval, every running one marginMs after the next second
// begins; the soonest of them wins, so timers due at the same boundary share one wakeup.
std::optional<int> delayToNextWakeup(int msInSecond, std::span<const WakeupDemand> timers, int marginMs);

// A timer whose interval is also its state: 0 means stopped, anything else running. Other windows read
// the interval to learn what the clock is doing (a running Timer2 means an alarm is pending).
//
// A timer attached to a SecondBoundary keeps its nominal interval as state but wakes only when its work can
// change: once soon after it starts, then just after each second boundary. That saves the wakeups of
// polling every 50 ms while still acting within a few milliseconds of each new second.
class IntervalTimer : public QObject
{
    Q_OBJECT
public:
    explicit IntervalTimer(QObject* parent = nullptr);
    IntervalTimer(SecondBoundary& boundary, QObject* parent = nullptr);
    ~IntervalTimer() override;

    int interval() const { return interval_; }
    bool isRunning() const { return interval_ != 0; }
    void setInterval(int milliseconds);

signals:
    void timeout();

private:
    friend class SecondBoundary;
    int interval_ = 0;
    bool firstTickPending_ = false;
    SecondBoundary* boundary_ = nullptr;
    QTimer polling_;
};

// One wakeup per second boundary, shared by every attached timer, fired in the order they were attached.
class SecondBoundary : public QObject
{
    Q_OBJECT
public:
    explicit SecondBoundary(const Platform& platform, QObject* parent = nullptr);

    // How long after a second begins the wakeup comes: enough for the timer to land inside the new second.
    static constexpr int marginMs = 3;

private:
    friend class IntervalTimer;
    void attach(IntervalTimer* timer);
    void detach(IntervalTimer* timer);
    void reschedule();
    void fire();

    const Platform& platform_;
    std::vector<IntervalTimer*> timers_;
    QTimer wakeup_;
};

} // namespace tidewisp
