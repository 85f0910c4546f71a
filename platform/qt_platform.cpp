#include "platform/qt_platform.h"

#include "clock/settings_location.h"
#include "platform/font_chooser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <QWindow>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>

#include <cstdlib>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tidewisp {

namespace {
// Room in a title bar beside the caption: the window's icon and its buttons, as common window managers draw them.
constexpr int titleBarControlsWidth = 4 * 24;

// Qt sizes a message box to its text; the window manager then draws the caption in its own, often bold, title
// font between the icon and the buttons, and a long Japanese caption over a short text is cut short.
void keepCaptionWhole(QMessageBox& box, const QString& caption)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    if (titleFont.pointSizeF() < box.font().pointSizeF())
        titleFont.setPointSizeF(box.font().pointSizeF());
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(caption) + titleBarControlsWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
} // namespace

QtPlatform::QtPlatform()
{
    const QString folder = programFolder();
    const ProgramPlace place{
        folder, QFileInfo(folder).canonicalFilePath() == QFileInfo(QStringLiteral(TIDEWISP_BINDIR)).canonicalFilePath(),
        QFileInfo(folder).isWritable(), QFileInfo::exists(folder + u'/' + settingsFileName)};
    settingsFilePath_ =
        chooseSettingsFilePath(place, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QtPlatform::~QtPlatform()
{
    if (instanceLockFd_ >= 0)
        ::close(instanceLockFd_);
}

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
    // Last: setting the icon or the buttons lays the box out anew.
    keepCaptionWhole(box, caption);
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
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/tidewisp-") + QString::number(getuid());
    QDir().mkpath(folder);
    return folder + QStringLiteral("/tidewisp.lock");
}

bool QtPlatform::claimSingleInstance()
{
    if (instanceLockFd_ >= 0)
        return true;
    // One flock on a file that is never removed: the kernel drops it with the process however it ends
    // (kill -9 included), and of two clocks started at the same instant exactly one gets it. Removing a lock
    // file that looks abandoned would let a newcomer lock a fresh file beside a clock that is still starting.
    // Close-on-exec, so that a browser the clock starts does not inherit the lock and outlive it.
    const QByteArray path = QFile::encodeName(instanceLockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Without a place for the lock the guard cannot work; refusing would call a clock running that is not.
        qWarning("tidewisp: cannot open the instance lock %s: %s", path.constData(), std::strerror(errno));
        return true;
    }
    int locked = 0;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    if (locked != 0)
        qWarning("tidewisp: cannot lock %s: %s", path.constData(), std::strerror(errno));
    // The holder's process id, for whoever wonders which clock runs.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0) != pid.size())
        qWarning("tidewisp: cannot write %s", path.constData());
    instanceLockFd_ = fd;
    return true;
}

void QtPlatform::endProgram(int status)
{
    // The user sees the program end at once; the event loop winds down right after.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}

bool QtPlatform::playSound(const QString& path, SoundRole role)
{
    return sound_.playFile(path, role == SoundRole::Alarm ? CanberraSound::Role::Alarm : CanberraSound::Role::Event);
}

void QtPlatform::beep()
{
    if (!sound_.bell())
        QApplication::beep();
}

void QtPlatform::notifyAlarm(const QString& summary, const QString& body)
{
    if (!notifications_)
        notifications_ = std::make_unique<DesktopNotifications>(QStringLiteral("com.quillora.tidewisp"));
    notifications_->showCritical(summary, body, QStringLiteral("tidewisp"));
}

void QtPlatform::withdrawAlarmNotification()
{
    if (notifications_)
        notifications_->withdraw();
}

void QtPlatform::holdIdleInhibitor(bool hold)
{
    if (!sleepGuard_)
        sleepGuard_ = std::make_unique<SleepGuard>();
    sleepGuard_->holdIdleInhibitor(hold);
}

void QtPlatform::watchResume(std::function<void()> resumed)
{
    if (!sleepGuard_)
        sleepGuard_ = std::make_unique<SleepGuard>();
    sleepGuard_->watchResume(std::move(resumed));
}

void QtPlatform::setWakeMoment(const std::optional<QDateTime>& moment)
{
    if (moment == wakeMoment_)
        return;
    wakeMoment_ = moment;
    // Closing its input ends the helper and with it the timer; the process is reaped without waiting here.
    if (wakeHelper_) {
        QProcess* helper = wakeHelper_.release();
        helper->closeWriteChannel();
        QObject::connect(helper, &QProcess::finished, helper, &QObject::deleteLater);
        if (helper->state() == QProcess::NotRunning)
            helper->deleteLater();
    }
    if (!moment)
        return;
    const QString helperPath = programFolder() + QStringLiteral("/tidewisp-wake");
    const QString installed = QStringLiteral(TIDEWISP_LIBEXECDIR "/tidewisp-wake");
    const QString program = QFileInfo(helperPath).isExecutable() ? helperPath : installed;
    if (!QFileInfo(program).isExecutable())
        return;
    wakeHelper_ = std::make_unique<QProcess>();
    // Without cap_wake_alarm it says so and ends: the clock then runs as it would without it.
    wakeHelper_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wakeHelper_->setStandardOutputFile(QProcess::nullDevice());
    wakeHelper_->start(program, {QString::number(moment->toSecsSinceEpoch())});
}

bool QtPlatform::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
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
    FontChooser chooser(preset);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.choice();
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
