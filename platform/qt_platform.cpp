#include "platform/qt_platform.h"

#include "clock/safe_files.h"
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <malloc.h>
#include <sys/mman.h>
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
// FreeType reads a font file through a private read-only mapping, and setting a font up reads far more of it
// (character maps, layout tables, names) than drawing the few glyphs the clock shows, which are cached once drawn;
// Qt's translation catalogue is mapped the same way and read only when one of Qt's own boxes opens. Those pages are
// dropped from this process; the file's data stays in the page cache, and a page read again comes back from there
// unchanged: such a mapping can never have been written, so nothing of it is lost. Other read-only private
// mappings (a library's relocated data) were written before they were made read-only and are left alone.
void releaseDataFilePages()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> dataSuffixes{".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa", ".qm"};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // start-end perms offset device inode path
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "r--p")
            continue;
        const QByteArray path = fields.mid(5).join(' ').toLower();
        if (std::none_of(dataSuffixes.begin(), dataSuffixes.end(),
                         [&path](const QByteArray& suffix) { return path.endsWith(suffix); }))
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        bool startOk = false;
        bool endOk = false;
        const quintptr start = range.value(0).toULongLong(&startOk, 16);
        const quintptr end = range.value(1).toULongLong(&endOk, 16);
        if (startOk && endOk && end > start)
            ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
}

} // namespace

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
    // The local date and time, carrying the offset they were read at: the countdown asks for the moment as epoch
    // milliseconds every second, and a date and time in local time would work that out again from the zone rules.
    // The offset is the one the C library's zone has for that moment, so the fields are those of local time.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const time_t seconds = static_cast<time_t>(ms / 1000);
    tm local{};
    if (!::localtime_r(&seconds, &local))
        return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, static_cast<int>(local.tm_gmtoff));
}

int QtPlatform::msInSecond() const
{
    return static_cast<int>(QDateTime::currentMSecsSinceEpoch() % 1000);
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

bool QtPlatform::playSound(const QString& path, SoundRole role)
{
    return sound_.playFile(path, role == SoundRole::Alarm ? CanberraSound::Role::Alarm : CanberraSound::Role::Event);
}

void QtPlatform::beep()
{
    if (!sound_.bell())
        QApplication::beep();
}

void QtPlatform::prepareSound()
{
    sound_.prepare();
}

void QtPlatform::releaseUnusedMemory()
{
    ::malloc_trim(0);
    releaseDataFilePages();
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
    // The program that opens the address (a browser, a mail program, the help viewer) must inherit nothing but
    // the standard streams. Our own descriptors are made close-on-exec; libraries make some of theirs without it
    // (the sound server's shared memory, a sound file being played).
    markDescriptorsCloseOnExec();
    return QDesktopServices::openUrl(url);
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
