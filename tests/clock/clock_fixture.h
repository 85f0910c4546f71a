/*
 * Starts the real application object on a fake platform, after writing settings lines into the
 * fake's settings file when startWith is used. It then drives the program one second at a time:
 * the fake's clock is moved and the per-second handler is called directly, with no timer involved.
 * start or startWith must come first, since model, window, tickAt, advance and child all go
 * through app.
 */
#pragma once

#include "app/clock_application.h"
#include "clock/clock_window.h"
#include "support/fake_platform.h"
#include "support/settings_lines.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace tidewisp::test {

// The program started as a user starts it, on the fake platform.
class ClockFixture
{
public:
    // Declared before app, so it is destroyed after the application that was built with a
    // reference to it.
    FakePlatform fake;
    std::unique_ptr<ClockApplication> app;

    bool start()
    {
        // Each call replaces any earlier application with a fresh one on the same fake.
        app = std::make_unique<ClockApplication>(fake);
        return app->start();
    }
    bool startWith(const QStringList& lines)
    {
        // Settings are written through the fake before the application exists, so its start reads
        // them as a user's saved file.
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
    // Counts from the fake's current moment, milliseconds included. After a tick at 9:05:07.900,
    // advance(1) lands on 9:05:08.900.
    void advance(qint64 seconds) { tickAt(fake.current.addSecs(seconds)); }

    template <class W> W* child(const QString& name) { return window().findChild<W*>(name); }

    // Delivers pending deleteLater requests, which would otherwise wait for an event loop these
    // tests never run.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace tidewisp::test
