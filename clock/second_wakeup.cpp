#include "clock/second_wakeup.h"

#include "clock/time_source.h"

#include <algorithm>

namespace tidewisp {

int delayToNextSecond(int msInSecond, int marginMs)
{
    return 1000 - std::clamp(msInSecond, 0, 999) + marginMs;
}

SecondWakeup::SecondWakeup(const TimeSource& clock, QObject* parent) : QObject(parent), clock_(clock)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SecondWakeup::fire);
}

void SecondWakeup::start()
{
    schedule();
}

void SecondWakeup::stop()
{
    timer_.stop();
}

void SecondWakeup::fire()
{
    // Scheduled before the work: a handler that waits in a modal box must not stop the clock.
    schedule();
    emit secondBegan();
}

void SecondWakeup::schedule()
{
    timer_.start(delayToNextSecond(clock_.msInSecond(), marginMs));
}

} // namespace tidewisp
