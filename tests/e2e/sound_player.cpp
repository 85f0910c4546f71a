// Plays one file through the real platform layer, as the clock's alarm or chime would, and stays for the given
// seconds so that the sound can finish: sound_player PATH alarm|chime SECONDS. Prints "played" or "refused".

#include "platform/qt_platform.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: sound_player PATH alarm|chime SECONDS\n", stderr);
        return 2;
    }
    const auto role =
        arguments.at(2) == QStringLiteral("alarm") ? tidewisp::SoundRole::Alarm : tidewisp::SoundRole::Chime;
    tidewisp::QtPlatform platform;
    const bool played = platform.playSound(arguments.at(1), role);
    std::puts(played ? "played" : "refused");
    std::fflush(stdout);
    QTimer::singleShot(qRound(arguments.at(3).toDouble() * 1000), &app, &QCoreApplication::quit);
    return app.exec();
}
