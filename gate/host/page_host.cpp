/*
 * Loads a Wardpage page library with QLibrary and drives its four exported entry points. open
 * loads the library and checks that all four are present, and load, registerLibrary and
 * unregisterLibrary each start from it. fail records the error and then releases, so any failure
 * leaves the host holding no page. release drops the page object first and unloads the library
 * only when DllCanUnloadNow allows it. registeredLibraryPath reads the per-user registration file
 * that names the library.
 */
#include "page_host.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace wardpage {

namespace {
// The folder, then the gate page's class id as text, then the suffix, all relative to a data
// folder.
QString registrationRelativePath()
{
    return QLatin1String(RegistrationFolder) + QLatin1Char('/') + QString::fromStdString(classIdText(GatePageClassId)) +
           QLatin1String(RegistrationFileSuffix);
}

// Results are shown as their numeric value.
QString resultText(Result result)
{
    return QString::number(static_cast<std::int32_t>(result));
}
} // namespace

std::optional<QString> registeredLibraryPath(QString& error)
{
    const QString relative = registrationRelativePath();
    // locate searches the user's and the system's generic data folders in order and gives the
    // first match, or an empty string when there is none.
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (path.isEmpty()) {
        error =
            QStringLiteral("no Wardpage page is registered (looked for %1 in the user's data folders)").arg(relative);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the registration %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QString libraryKey = QLatin1String(RegistrationLibraryKey) + QLatin1Char('=');
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The first line holding the key with a non-empty value wins, and a bare "key=" line is
    // skipped.
    for (const QString& line : lines) {
        if (line.startsWith(libraryKey) && line.size() > libraryKey.size())
            return line.mid(libraryKey.size());
    }
    error = QStringLiteral("the registration %1 names no library").arg(path);
    return std::nullopt;
}

PageHost::~PageHost()
{
    release();
}

bool PageHost::fail(const QString& message)
{
    // The error is stored before releasing, and release never touches it, so errorText still holds
    // it afterwards.
    error_ = message;
    release();
    return false;
}

QFunctionPointer PageHost::symbol(const char* name)
{
    return library_.resolve(name);
}

bool PageHost::open(const QString& libraryPath)
{
    // Any page and library from an earlier call are let go before a new one is taken.
    release();
    // A library still in use stays loaded for good; this host forgets it and starts afresh.
    library_.setFileName(QString());
    error_.clear();
    if (libraryPath.isEmpty())
        return fail(QStringLiteral("no library path given"));
    // The absolute path is what every error message below names.
    path_ = QFileInfo(libraryPath).absoluteFilePath();
    if (!QFileInfo(path_).isFile())
        return fail(QStringLiteral("the page library %1 does not exist").arg(path_));
    // Every symbol resolved now, so a library missing one fails here rather than in the middle of a click.
    library_.setFileName(path_);
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library_.load())
        return fail(QStringLiteral("cannot load the page library %1: %2").arg(path_, library_.errorString()));
    for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"}) {
        if (symbol(name) == nullptr)
            return fail(QStringLiteral("%1 is not a Wardpage library: it has no %2").arg(path_, QLatin1String(name)));
    }
    return true;
}

bool PageHost::load(const QString& libraryPath)
{
    if (!open(libraryPath))
        return false;
    // open has already checked that this symbol exists, so the pointer is not null here.
    const auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(symbol("DllGetClassObject"));
    ClassFactory* factory = nullptr;
    const Result got = getClassObject(&GatePageClassId, &factory);
    if (got != Result::Ok || factory == nullptr)
        return fail(QStringLiteral("%1 does not provide the page %2 (result %3)")
                        .arg(path_, QLatin1String(GatePageRegisteredName), resultText(got)));
    Page* page = nullptr;
    const Result created = factory->createInstance(&page);
    // The factory is released as soon as it has been asked, whether or not creation worked; the
    // host keeps only the page.
    factory->release();
    if (created != Result::Ok || page == nullptr)
        return fail(QStringLiteral("%1 could not create the page %2 (result %3)")
                        .arg(path_, QLatin1String(GatePageRegisteredName), resultText(created)));
    // The page is stored before the widget is checked, so the fail below also releases it.
    pageObject_ = page;
    widget_ = page->widget();
    if (widget_.isNull())
        return fail(QStringLiteral("%1 created the page %2 without a widget")
                        .arg(path_, QLatin1String(GatePageRegisteredName)));
    return true;
}

bool PageHost::registerLibrary(const QString& libraryPath)
{
    if (!open(libraryPath))
        return false;
    // Registering needs only the entry point, and releasing right after leaves the host holding
    // nothing.
    const Result result = reinterpret_cast<DllRegisterServerFunction>(symbol("DllRegisterServer"))();
    if (result != Result::Ok)
        return fail(QStringLiteral("%1 could not register itself (result %2)").arg(path_, resultText(result)));
    release();
    return true;
}

bool PageHost::unregisterLibrary(const QString& libraryPath)
{
    if (!open(libraryPath))
        return false;
    const Result result = reinterpret_cast<DllUnregisterServerFunction>(symbol("DllUnregisterServer"))();
    if (result != Result::Ok)
        return fail(QStringLiteral("%1 could not unregister itself (result %2)").arg(path_, resultText(result)));
    release();
    return true;
}

void PageHost::release()
{
    if (pageObject_ != nullptr) {
        // The page goes before unloading is considered, so the library can count it as no longer
        // in use.
        pageObject_->release();
        pageObject_ = nullptr;
    }
    unloadIfAllowed();
}

void PageHost::unloadIfAllowed()
{
    // Nothing is loaded after a failed open or a previous unload.
    if (!library_.isLoaded())
        return;
    const auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(symbol("DllCanUnloadNow"));
    // A library without the entry point never gave us anything, so it may go; one that is still in use stays
    // loaded until the process ends rather than pulling code from under a live object.
    if (canUnloadNow != nullptr && canUnloadNow() != Result::MayUnload)
        return;
    library_.unload();
}

} // namespace wardpage
