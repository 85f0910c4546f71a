/*
 * Keeps the gate page's registration as a small text file in the user's data folder.
 * registrationFilePath names the file after the page's class id. writeRegistration writes three
 * Key=Value lines through a QSaveFile, and removeRegistration deletes the file and then any
 * folders left empty. Both return Result::Failure when Qt knows no data folder.
 */
#include "registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace wardpage {

namespace {
// Empty when Qt reports no writable data folder, so every caller checks for empty before building
// a path on it.
QString registrationFolder()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return {};
    return dataHome + QLatin1Char('/') + QLatin1String(RegistrationFolder);
}

QString line(const char* key, const QString& value)
{
    return QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
}
} // namespace

QString registrationFilePath()
{
    const QString folder = registrationFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + QString::fromStdString(classIdText(GatePageClassId)) +
           QLatin1String(RegistrationFileSuffix);
}

Result writeRegistration(const QString& libraryPath)
{
    const QString path = registrationFilePath();
    // One value per line: a library path with a line break in it could not be read back.
    if (path.isEmpty() || libraryPath.isEmpty() || libraryPath.contains(QLatin1Char('\n')) ||
        libraryPath.contains(QLatin1Char('\r')))
        return Result::Failure;
    // mkpath also succeeds when the folder already exists, so writing again over an older
    // registration works.
    if (!QDir().mkpath(registrationFolder()))
        return Result::Failure;

    // QSaveFile writes to a temporary file that only commit() renames over the old one, so a
    // failed write leaves any older registration whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::Failure;
    const QString text = line(RegistrationClassIdKey, QString::fromStdString(classIdText(GatePageClassId))) +
                         line(RegistrationNameKey, QLatin1String(GatePageRegisteredName)) +
                         line(RegistrationLibraryKey, QFileInfo(libraryPath).absoluteFilePath());
    file.write(text.toUtf8());
    return file.commit() ? Result::Ok : Result::Failure;
}

Result removeRegistration()
{
    const QString path = registrationFilePath();
    if (path.isEmpty())
        return Result::Failure;
    // A missing file counts as already removed, so removing twice still gives Ok.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return Result::Failure;
    // Leave no empty folders behind; ones holding other registrations stay.
    QDir().rmdir(registrationFolder());
    // This is the parent of the classes folder; rmdir removes only empty folders and fails quietly
    // otherwise.
    QDir().rmdir(QFileInfo(registrationFolder()).path());
    return Result::Ok;
}

} // namespace wardpage
