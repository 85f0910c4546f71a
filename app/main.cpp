#include "app/autostart.h"
#include "app/clock_application.h"
#include "app/termination_signals.h"
#include "platform/qt_platform.h"
#include "platform/x_display.h"
#include "ui/qt_japanese.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* versionText = "Tidewisp 3.12.0004";
constexpr const char* usageText = "Usage: tidewisp [--version | --help | --autostart on|off]\n"
                                  "A see-through desktop clock with an alarm countdown.\n"
                                  "Settings are kept in position.www beside the program, or in\n"
                                  "$XDG_CONFIG_HOME/tidewisp/ when that folder cannot be written\n"
                                  "or others may write it.\n"
                                  "  --autostart on|off  start the clock whenever you log in, or stop doing so\n"
                                  "                      (writes or removes an entry in $XDG_CONFIG_HOME/autostart/)\n";

// Set when the session asks us to end before the clock has finished starting (it may wait at a start-up box).
bool endRequestedDuringStart = false;

// The running clock, for the one moment that comes from outside the event loop: the X server going away.
tidewisp::ClockApplication* runningClock = nullptr;
QtMessageHandler qtMessageHandler = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtMessageHandler)
        qtMessageHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    // When the X server goes away (how plain xinit and window-manager sessions end), Qt's X11 plugin says so and
    // ends the process with exit(1) right after: no close, no quit, no event loop. The last moment to save.
    if (type == QtWarningMsg && runningClock && QThread::currentThread() == qApp->thread() &&
        message.startsWith(QLatin1String("The X11 connection broke"))) {
        tidewisp::ClockApplication* clock = std::exchange(runningClock, nullptr);
        clock->saveOnLostDisplay();
    }
}

// Why the clock cannot open its window here, in one line; empty when it can. A topmost, self-placed, colour-keyed
// window needs X11: on a Wayland desktop that means XWayland.
QByteArray whyNoDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb")
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray noDisplay = "no display: Tidewisp is a desktop program; start it inside a desktop session";
    if (display.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return "no X display: Tidewisp needs XWayland on a Wayland desktop, and DISPLAY is not set";
        return noDisplay;
    }
    return tidewisp::xServerAnswers(display.constData()) ? QByteArray() : noDisplay;
}
enum class Request { Run, Version, Help, AutostartOn, AutostartOff, Refuse };

// Read before any application object exists: the version and the usage answer without a display.
Request readArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption autostart(QStringLiteral("autostart"), QString(), QStringLiteral("on|off"));
    parser.addOption(version);
    parser.addOption(help);
    parser.addOption(autostart);
    const bool understood = parser.parse(arguments);
    if (understood && parser.positionalArguments().isEmpty()) {
        if (parser.isSet(version))
            return Request::Version;
        if (parser.isSet(help))
            return Request::Help;
        if (parser.isSet(autostart)) {
            const QString choice = parser.value(autostart);
            if (choice == QStringLiteral("on"))
                return Request::AutostartOn;
            if (choice == QStringLiteral("off"))
                return Request::AutostartOff;
            std::fprintf(stderr, "tidewisp: --autostart takes on or off, not '%s'\n%s",
                         choice.toLocal8Bit().constData(), usageText);
            return Request::Refuse;
        }
        return Request::Run;
    }
    // The first argument that is none of ours, as the user typed it.
    const QStringList ours{QStringLiteral("--version"), QStringLiteral("--help"), QStringLiteral("-h"),
                           QStringLiteral("--autostart")};
    QString wrong;
    for (qsizetype i = 1; i < arguments.size() && wrong.isEmpty(); ++i) {
        if (!ours.contains(arguments.at(i)) && !(i > 1 && arguments.at(i - 1) == QStringLiteral("--autostart")))
            wrong = arguments.at(i);
    }
    if (wrong.isEmpty()) // only our options, used wrongly: "--autostart" without its value
        std::fprintf(stderr, "tidewisp: %s\n%s", parser.errorText().toLocal8Bit().constData(), usageText);
    else
        std::fprintf(stderr, "tidewisp: unknown argument '%s'\n%s", wrong.toLocal8Bit().constData(), usageText);
    return Request::Refuse;
}

} // namespace

int main(int argc, char* argv[])
{
    const Request request = readArguments(argc, argv);
    switch (request) {
    case Request::Version:
        std::puts(versionText);
        return 0;
    case Request::Help:
        std::fputs(usageText, stdout);
        return 0;
    case Request::AutostartOn:
    case Request::AutostartOff: {
        QCoreApplication app(argc, argv);
        return tidewisp::setAutostart(request == Request::AutostartOn, QCoreApplication::applicationFilePath());
    }
    case Request::Refuse:
        return 2;
    case Request::Run:
        break;
    }
    if (const QByteArray why = whyNoDisplay(); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.constData());
        return 2;
    }
    // A topmost, self-placed, colour-keyed window needs X11; on Wayland run through XWayland unless the
    // user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tidewisp"));
    QApplication::setOrganizationName(QStringLiteral("Quillora"));
    QApplication::setApplicationVersion(QStringLiteral("3.12.0004"));
    QApplication::setDesktopFileName(QStringLiteral("com.quillora.tidewisp"));
    QApplication::setQuitOnLastWindowClosed(false);
    tidewisp::installQtJapanese(app);

    tidewisp::QtPlatform platform;
    tidewisp::ClockApplication clock(platform);

    // The session ending or a plain kill ends the clock like any other close: settings are saved, and a save
    // that fails is told on stderr, not in a box that would hold up the logout.
    const int signalSocket = tidewisp::watchTerminationSignals();
    if (signalSocket >= 0) {
        auto* notifier = new QSocketNotifier(signalSocket, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&clock, signalSocket] {
            char byte = 0;
            [[maybe_unused]] const auto got = read(signalSocket, &byte, 1);
            if (clock.isStarted()) {
                clock.endOnSignal();
                return;
            }
            endRequestedDuringStart = true;
            QCoreApplication::exit(0);
        });
    }

    if (!clock.start())
        return 1;
    // Nothing of the user's has changed yet, so there is nothing to save.
    if (endRequestedDuringStart)
        return 0;
    runningClock = &clock;
    qtMessageHandler = qInstallMessageHandler(onQtMessage);
    const int status = app.exec();
    qInstallMessageHandler(qtMessageHandler);
    runningClock = nullptr;
    return status;
}
