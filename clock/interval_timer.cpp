#include "clock/interval_timer.h"

#include "platform/platform.h"

#include <QPointer>
#include <algorithm>

namespace tidewisp {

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
    int delay = -1;
    for (const IntervalTimer* timer : timers_) {
        if (!timer->isRunning())
            continue;
        const int msInSecond = platform_.now().time().msec();
        int due = 1000 - msInSecond + marginMs;
        if (timer->firstTickPending_)
            due = std::min(due, timer->interval_);
        delay = delay < 0 ? due : std::min(delay, due);
    }
    if (delay < 0) {
        wakeup_.stop();
        return;
    }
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
    for (const QPointer<IntervalTimer>& timer : due) {
        if (timer && timer->isRunning())
            emit timer->timeout();
    }
    reschedule();
}

} // namespace tidewisp
