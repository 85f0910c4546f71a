#include "clock/interval_timer.h"

#include "platform/platform.h"

#include <QPointer>
#include <algorithm>

namespace tidewisp {

std::optional<int> delayToNextWakeup(int msInSecond, std::span<const WakeupDemand> timers, int marginMs)
{
    std::optional<int> delay;
    const int toBoundary = 1000 - msInSecond + marginMs;
    for (const WakeupDemand& timer : timers) {
        if (timer.interval == 0)
            continue;
        const int due = timer.firstTickPending ? std::min(toBoundary, timer.interval) : toBoundary;
        delay = delay ? std::min(*delay, due) : due;
    }
    return delay;
}

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent)
{
    polling_.setTimerType(Qt::PreciseTimer);
    connect(&polling_, &QTimer::timeout, this, &IntervalTimer::timeout);
}

IntervalTimer::IntervalTimer(SecondBoundary& boundary, QObject* parent) : QObject(parent), boundary_(&boundary)
{
    boundary.attach(this);
}

IntervalTimer::~IntervalTimer()
{
    if (boundary_)
        boundary_->detach(this);
}

void IntervalTimer::setInterval(int milliseconds)
{
    const int previous = interval_;
    interval_ = std::max(0, milliseconds);
    if (!boundary_) {
        if (interval_ == 0)
            polling_.stop();
        else if (interval_ != previous)
            polling_.start(interval_);
        return;
    }
    if (previous == 0 && interval_ != 0)
        firstTickPending_ = true;
    if (interval_ == 0)
        firstTickPending_ = false;
    boundary_->reschedule();
}

SecondBoundary::SecondBoundary(const Platform& platform, QObject* parent) : QObject(parent), platform_(platform)
{
    wakeup_.setSingleShot(true);
    wakeup_.setTimerType(Qt::PreciseTimer);
    connect(&wakeup_, &QTimer::timeout, this, &SecondBoundary::fire);
}

void SecondBoundary::attach(IntervalTimer* timer)
{
    timers_.push_back(timer);
}

void SecondBoundary::detach(IntervalTimer* timer)
{
    std::erase(timers_, timer);
    reschedule();
}

void SecondBoundary::reschedule()
{
    std::vector<WakeupDemand> demands;
    demands.reserve(timers_.size());
    for (const IntervalTimer* timer : timers_) {
        if (timer->isRunning())
            demands.push_back({timer->interval_, timer->firstTickPending_});
    }
    if (demands.empty()) {
        wakeup_.stop();
        return;
    }
    const int delay = *delayToNextWakeup(platform_.now().time().msec(), demands, marginMs);
    // A running wakeup that comes sooner stays; otherwise this one replaces it.
    if (!wakeup_.isActive() || wakeup_.remainingTime() > delay)
        wakeup_.start(delay);
}

void SecondBoundary::fire()
{
    // A handler may stop or start timers, or open a modal box that runs a nested loop; take a snapshot.
    const std::vector<IntervalTimer*> snapshot = timers_;
    std::vector<QPointer<IntervalTimer>> due;
    for (IntervalTimer* timer : snapshot) {
        if (timer->isRunning()) {
            timer->firstTickPending_ = false;
            due.emplace_back(timer);
        }
    }
    // The next wakeup is planned before any handler runs: one that waits at a modal box must not stop the
    // others (the clock keeps ticking while the missed-alarm message is up).
    reschedule();
    for (const QPointer<IntervalTimer>& timer : due) {
        if (timer && timer->isRunning())
            emit timer->timeout();
    }
}

} // namespace tidewisp
