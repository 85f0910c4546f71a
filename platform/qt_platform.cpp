#include "platform/qt_platform.h"

#include "clock/safe_files.h"
#include "clock/settings_location.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tidewisp {

QtPlatform::QtPlatform()
{
    const QString folder = programFolder();
    const ProgramPlace place{
        folder, QFileInfo(folder).canonicalFilePath() == QFileInfo(QStringLiteral(TIDEWISP_BINDIR)).canonicalFilePath(),
        QFileInfo(folder).isWritable(), QFileInfo::exists(folder + u'/' + settingsFileName), isPrivateFolder(folder)};
    settingsFilePath_ =
        chooseSettingsFilePath(place, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QtPlatform::~QtPlatform() = default;

QDateTime QtPlatform::now() const
{
    return QDateTime::currentDateTime();
}

MessageAnswer QtPlatform::messageBox(const QString& text, const QString& caption, MessageButtons buttons,
                                     MessageIcon icon)
{
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (icon == MessageIcon::Exclamation)
        box.setIcon(QMessageBox::Warning);
    const int pressed = box.exec();
    if (pressed == QMessageBox::Yes)
        return MessageAnswer::Yes;
    if (pressed == QMessageBox::No)
        return MessageAnswer::No;
    return MessageAnswer::Ok;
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
    return InstanceLock::path();
}

bool QtPlatform::claimSingleInstance()
{
    return instanceLock_.claim() != InstanceLock::Claim::HeldByAnother;
}

void QtPlatform::reportError(const QString& text)
{
    std::fprintf(stderr, "tidewisp: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void QtPlatform::endProgram(int status)
{
    // The user sees the program end at once; the event loop winds down right after.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}

bool QtPlatform::playSound(const QString& path)
{
    return sound_.playFile(path);
}

void QtPlatform::beep()
{
    if (!sound_.bell())
        QApplication::beep();
}

void QtPlatform::openUrl(const QUrl& url)
{
    // The program that opens the address (a browser, a mail program, the help viewer) must inherit nothing but
    // the standard streams. Our own descriptors are made close-on-exec; libraries make some of theirs without it
    // (the sound server's shared memory, a sound file being played).
    markDescriptorsCloseOnExec();
    QDesktopServices::openUrl(url);
}

void QtPlatform::markDescriptorsCloseOnExec()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11: one by one.
    DIR* open = ::opendir("/proc/self/fd");
    if (!open)
        return;
    const int listing = ::dirfd(open);
    while (const dirent* entry = ::readdir(open)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (*end == '\0' && end != entry->d_name && fd > 2 && fd != listing) {
            const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
            if (flags >= 0 && !(flags & FD_CLOEXEC))
                ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
        }
    }
    ::closedir(open);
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

QPoint QtPlatform::windowPosition(const QWidget& window) const
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.windowHandle() || !window.windowHandle()->handle())
        return window.pos();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window.winId()), root, 0, 0);
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(connection, cookie, nullptr);
    if (!reply)
        return window.pos();
    const qreal ratio = window.devicePixelRatioF();
    const QPoint where(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
    std::free(reply);
    return where;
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
