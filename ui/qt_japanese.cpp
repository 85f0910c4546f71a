/*
 * Loads Qt's Japanese translation from Qt's own translations folder and installs it for the whole
 * application, returning false when loading or installing fails.
 */
#include "ui/qt_japanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tidewisp {

bool installQtJapanese(QCoreApplication& application)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application so an installed translator lives as long as the application
    // does.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        qWarning("tidewisp: Qt's Japanese texts (qtbase_ja.qm) are not in %s", qPrintable(folder));
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tidewisp
