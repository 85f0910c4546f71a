#pragma once

#include "clock/clock_model.h"
#include "clock/settings_store.h"
#include "support/fake_platform.h"
#include "support/settings_lines.h"

namespace tidewisp::test {

// The model over a fake platform: the test sets the time and the settings file, answers the boxes the model asks
// for, and sees every sound it asks for.
struct ModelFixture {
    FakePlatform platform;
    SettingsStore store{platform.settingsPath()};
    ClockModel model{platform, store};
    QList<QPair<QString, SoundRole>> sounds;
    int raised = 0;
    int raisedMissedWhileAway = 0;

    ModelFixture()
    {
        QObject::connect(&model, &ClockModel::messageRequested, &model,
                         [this](const UserMessage& message) { platform.show(message); });
        QObject::connect(&model, &ClockModel::soundRequested, &model, [this](const QString& path, SoundRole role) {
            sounds.append({path, role});
        });
        QObject::connect(&model, &ClockModel::alarmRaised, &model, [this](bool missedWhileAway) {
            ++raised;
            raisedMissedWhileAway += missedWhileAway ? 1 : 0;
        });
    }

    // Loads the file (if any) and starts, at the fake's present.
    void start(const QStringList& fileLines = {})
    {
        if (!fileLines.isEmpty())
            platform.writeSettings(settingsFileBytes(fileLines));
        model.load();
        model.start();
    }

    void tickAt(const QDateTime& moment)
    {
        platform.setNow(moment);
        model.tick(moment);
    }
    void advance(qint64 seconds) { tickAt(platform.current.addSecs(seconds)); }
};

} // namespace tidewisp::test
