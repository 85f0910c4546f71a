#pragma once

#include <QObject>
#include <QTimer>

namespace tidewisp {

class TimeSource;

// Milliseconds from now, msInSecond into the current second, until just after the next second begins.
int delayToNextSecond(int msInSecond, int marginMs);

// One wakeup just after each second begins: everything the clock shows changes at most once a second, so
// waking more often would only cost power, and waking at the boundary shows each new second within milliseconds.
class SecondWakeup : public QObject
{
    Q_OBJECT
public:
    explicit SecondWakeup(const TimeSource& clock, QObject* parent = nullptr);

    // Enough for the wakeup to land inside the new second.
    static constexpr int marginMs = 3;

    void start();
    void stop();
    bool isActive() const { return timer_.isActive(); }

signals:
    void secondBegan();

private:
    void fire();
    void schedule();

    const TimeSource& clock_;
    QTimer timer_;
};

} // namespace tidewisp
