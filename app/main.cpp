#include "clock/dialog1.h"
#include "clock/face_fonts.h"
#include "clock/form1.h"
#include "clock/forms.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* versionText = "Tidewisp 3.12.0004";
constexpr const char* usageText = "Usage: tidewisp [--version | --help]\n"
                                  "A see-through desktop clock with an alarm countdown.\n"
                                  "Settings are kept in position.www beside the program, or in\n"
                                  "$XDG_CONFIG_HOME/tidewisp/ when that folder cannot be written.\n";

int signalPipe[2] = {-1, -1};
// Set when the session asks us to end before the clock has finished starting (it may wait at a start-up box).
bool endRequestedDuringStart = false;

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

bool hasDisplay()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts(versionText);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usageText, stdout);
            return 0;
        }
        std::fprintf(stderr, "tidewisp: unknown argument '%s'\n%s", argv[i], usageText);
        return 2;
    }
    if (!hasDisplay()) {
        std::fputs("no display: Tidewisp is a desktop program; start it inside a desktop session\n", stderr);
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
    QApplication::setDesktopFileName(QStringLiteral("tidewisp"));
    QApplication::setQuitOnLastWindowClosed(false);
    tidewisp::registerFontSubstitutes();

    tidewisp::QtPlatform platform;
    tidewisp::Forms forms(platform);

    // The session ending or a plain kill closes the clock window like any other close: settings are saved.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&forms] {
            char byte = 0;
            [[maybe_unused]] const auto got = read(signalPipe[0], &byte, 1);
            if (forms.isForm1Loaded()) {
                forms.form1().close();
                return;
            }
            endRequestedDuringStart = true;
            QCoreApplication::exit(0);
        });
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }

    forms.dialog1.show();
    // Nothing of the user's has changed yet, so there is nothing to save.
    if (endRequestedDuringStart)
        return 0;
    return app.exec();
}
