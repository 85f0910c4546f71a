#include "platform/qt_platform.h"

#include "clock/settings_location.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace tidewisp {

QtPlatform::QtPlatform()
{
    const QString folder = programFolder();
    settingsFilePath_ = chooseSettingsFilePath(folder, QFileInfo(folder).isWritable(),
                                               QFileInfo::exists(folder + u'/' + settingsFileName),
                                               QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QtPlatform::~QtPlatform() = default;

QDateTime QtPlatform::now() const
{
    return QDateTime::currentDateTime();
}

int QtPlatform::messageBox(const QString& text, const QString& caption, int style)
{
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if ((style & 0x7) == MbYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if ((style & 0x70) == MbExclamation)
        box.setIcon(QMessageBox::Warning);
    const int pressed = box.exec();
    if (pressed == QMessageBox::Yes)
        return AnswerYes;
    if (pressed == QMessageBox::No)
        return AnswerNo;
    return AnswerOk;
}

QString QtPlatform::programFolder() const
{
    return QCoreApplication::applicationDirPath();
}

QString QtPlatform::settingsFilePath() const
{
    return settingsFilePath_;
}

QString QtPlatform::dataFilePath(const QString& relativePath) const
{
    const QString beside = programFolder() + u'/' + relativePath;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QStringLiteral(TIDEWISP_DATADIR) + u'/' + relativePath;
    if (QFileInfo::exists(installed))
        return installed;
    const QString located =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("tidewisp/") + relativePath);
    return located.isEmpty() ? beside : located;
}

QString QtPlatform::instanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/tidewisp-") + QString::number(getuid());
    QDir().mkpath(folder);
    return folder + QStringLiteral("/tidewisp.lock");
}

bool QtPlatform::claimSingleInstance()
{
    instanceLock_ = std::make_unique<QLockFile>(instanceLockPath());
    // Only a live process holds the lock: one left by a crash or kill -9 is taken over at once.
    instanceLock_->setStaleLockTime(0);
    if (instanceLock_->tryLock(0))
        return true;
    if (instanceLock_->removeStaleLockFile() && instanceLock_->tryLock(0))
        return true;
    instanceLock_.reset();
    return false;
}

void QtPlatform::endProgram(int status)
{
    // The user sees the program end at once; the event loop winds down right after.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}

void QtPlatform::playSound(const QString& path)
{
    sound_.playFile(path);
}

void QtPlatform::beep()
{
    if (!sound_.bell())
        QApplication::beep();
}

void QtPlatform::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

QString QtPlatform::chooseOpenFile(const QString& title, const QString& filterLabel, const QString& pattern)
{
    QString filter = filterLabel;
    if (!filter.contains(u'('))
        filter += QStringLiteral(" (") + pattern + u')';
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
}

std::optional<FontChoice> QtPlatform::chooseFont(const FontChoice& preset)
{
    QFont initial(preset.name);
    if (preset.pointSize > 0)
        initial.setPointSizeF(preset.pointSize);
    initial.setBold(preset.bold);
    initial.setItalic(preset.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, nullptr, QString());
    if (!ok)
        return std::nullopt;
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}

QRect QtPlatform::primaryScreenGeometry() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

TrayIconBackend& QtPlatform::trayIcon()
{
    if (!tray_)
        tray_ = std::make_unique<QtTrayIcon>();
    return *tray_;
}

} // namespace tidewisp
