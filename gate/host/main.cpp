// wardpage-host: shows Wardpage's gate page in a window of its own, as a document host would.

#include "page_host.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <variant>

using namespace wardpage;

namespace {

// Every failure in this file returns this status, whether the arguments, the library lookup,
// loading or registering went wrong.
constexpr int ExitLoadFailed = 2;

void complain(const QString& message)
{
    QTextStream(stderr) << "wardpage-host: " << message << '\n';
}

// The library beside the host in the build tree, or in the library folder of the installation.
QString bundledLibraryPath()
{
    // The file beside the binary is tried first, then the one in the configured library folder;
    // the first existing file wins, and cleanPath folds the ".." that the relative folder may
    // bring in.
    const QString here = QCoreApplication::applicationDirPath();
    const QStringList candidates{here + QStringLiteral("/libwardpage.so.1"),
                                 here + QStringLiteral("/" WARDPAGE_LIBDIR_FROM_BINDIR "/libwardpage.so.1")};
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

// The library is looked for in this order: the given path, then the bundled one, then (for
// unregistering only) the one the current registration names. Prints the absolute path and returns
// 0 on success.
int registerOrUnregister(bool doRegister, QString library)
{
    if (library.isEmpty())
        library = bundledLibraryPath();
    // Unregistering may fall back on the registered library, whose own entry point removes the
    // entry. The lookup's error is dropped because the complaint below covers this case.
    if (library.isEmpty() && !doRegister) {
        QString ignored;
        library = registeredLibraryPath(ignored).value_or(QString());
    }
    if (library.isEmpty()) {
        complain(QStringLiteral("no library found beside the host; name it: wardpage-host %1 LIBRARY")
                     .arg(doRegister ? QStringLiteral("--register") : QStringLiteral("--unregister")));
        return ExitLoadFailed;
    }
    // Each call opens the library, calls its entry point and lets it go again, so nothing stays
    // loaded when this returns.
    PageHost host;
    const bool done = doRegister ? host.registerLibrary(library) : host.unregisterLibrary(library);
    if (!done) {
        complain(host.errorText());
        return ExitLoadFailed;
    }
    QTextStream(stdout) << (doRegister ? "registered " : "unregistered ") << QFileInfo(library).absoluteFilePath()
                        << '\n';
    return 0;
}

// Everything short of showing the page: needs no display, so --help and registering work anywhere.
// Returns the exit status when there is nothing to show, else the library to show.
std::variant<int, QString> prepare(int argc, char** argv)
{
    // A core application needs no display. It is destroyed when this returns, before showPage
    // makes its QApplication, so the two never exist at once.
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows Wardpage's gate page.\n"
                       "Without LIBRARY the page registered in the user's data folder is shown."));
    parser.addHelpOption();
    const QCommandLineOption registerOption(QStringLiteral("register"),
                                            QStringLiteral("Register LIBRARY (default: the one installed with the "
                                                           "host) for the current user, then exit."));
    const QCommandLineOption unregisterOption(QStringLiteral("unregister"),
                                              QStringLiteral("Remove the current user's registration, then exit."));
    parser.addOption(registerOption);
    parser.addOption(unregisterOption);
    parser.addPositionalArgument(QStringLiteral("LIBRARY"), QStringLiteral("Path of libwardpage.so to load."),
                                 QStringLiteral("[LIBRARY]"));
    parser.process(core);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() > 1) {
        complain(QStringLiteral("expected at most one library path; see --help"));
        return ExitLoadFailed;
    }
    const QString given = arguments.value(0);
    // Either option ends the run after the registration step; when both are given, register wins
    // because only its flag picks the direction.
    if (parser.isSet(registerOption) || parser.isSet(unregisterOption))
        return registerOrUnregister(parser.isSet(registerOption), given);
    // A path given on the command line is shown as it is, and the registration is not read.
    if (!given.isEmpty())
        return given;

    QString error;
    const std::optional<QString> registered = registeredLibraryPath(error);
    if (!registered) {
        complain(error + QStringLiteral("; register it with: wardpage-host --register [LIBRARY]"));
        return ExitLoadFailed;
    }
    return *registered;
}

int showPage(int argc, char** argv, const QString& library)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Wardpage"));

    PageHost host;
    if (!host.load(library)) {
        complain(host.errorText());
        return ExitLoadFailed;
    }

    // A fixed-size constraint makes the window take the page's fixed size exactly, with no margins
    // around it.
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Wardpage"));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(host.page());
    window->show();
    const int status = QApplication::exec();

    // The page's widget belongs to the library: give it back before the window goes, let the library destroy
    // it, and only then unload the library.
    if (QWidget* page = host.page())
        page->setParent(nullptr);
    window.reset();
    // The page object is released first, and the library is unloaded only if it reports that it
    // may be.
    host.release();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // An int means the run ends with that status, and a string is the library to show.
    const std::variant<int, QString> prepared = prepare(argc, argv);
    if (const int* status = std::get_if<int>(&prepared))
        return *status;
    return showPage(argc, argv, std::get<QString>(prepared));
}
