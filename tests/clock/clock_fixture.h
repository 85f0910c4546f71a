#pragma once

#include "app/clock_application.h"
#include "clock/clock_window.h"
#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace tidewisp::test {

// A settings file as a user who set an alarm would have it; tests change the lines they care about.
inline QStringList typicalSettingsLines()
{
    return {QStringLiteral(" 1530 "),
            QStringLiteral(" 3000 "),
            QStringLiteral("2"),
            QStringLiteral("normal"),
            QStringLiteral("2024"),
            QStringLiteral("05"),
            QStringLiteral("01"),
            QStringLiteral("10"),
            QStringLiteral("00"),
            QStringLiteral("00"),
            QStringLiteral("wake up"),
            QString(),
            QStringLiteral("no"),
            QString(),
            QStringLiteral("ＭＳ Ｐゴシック"),
            QStringLiteral("Arial Black"),
            QStringLiteral("18"),
            QStringLiteral("12"),
            QStringLiteral("太字"),
            QStringLiteral("標準")};
}

inline QStringList alarmSettingsLines(const QString& date, const QString& hour, const QString& minute,
                                      const QString& second)
{
    QStringList lines = typicalSettingsLines();
    lines[3] = QStringLiteral("unnormal");
    const QStringList parts = date.split(u'/');
    lines[4] = parts.value(0);
    lines[5] = parts.value(1);
    lines[6] = parts.value(2);
    lines[7] = hour;
    lines[8] = minute;
    lines[9] = second;
    return lines;
}

// The program started as a user starts it, on the fake platform.
class ClockFixture
{
public:
    FakePlatform fake;
    std::unique_ptr<ClockApplication> app;

    bool start()
    {
        app = std::make_unique<ClockApplication>(fake);
        return app->start();
    }
    bool startWith(const QStringList& lines)
    {
        fake.writeSettings(settingsFileBytes(lines));
        return start();
    }
    ClockModel& model() { return app->model(); }
    ClockWindow& window() { return app->clockWindow(); }
    // The second begins: what the wakeup does.
    void tickAt(const QDateTime& moment)
    {
        fake.setNow(moment);
        app->onSecond();
    }
    void advance(qint64 seconds) { tickAt(fake.current.addSecs(seconds)); }

    template <class W> W* child(const QString& name) { return window().findChild<W*>(name); }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace tidewisp::test
