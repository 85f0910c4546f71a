#include "clock/clock_fixture.h"
#include "clock/settings_codec.h"
#include "desktop/help_launcher.h"
#include "platform/qt_platform.h"
#include "platform/qt_tray_icon.h"
#include "private_mounts.h"
#include "support/hostile_files.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// Long enough for a slow, sanitized start; a clock waiting on a named pipe never comes back at all.
constexpr int limitMs = 10000;

AlarmChoice clockModeWithMessage(const QString& message)
{
    AlarmChoice choice;
    choice.mode = ClockMode::Clock;
    choice.date = QDate(2024, 5, 1);
    choice.hour = QStringLiteral("10");
    choice.minute = QStringLiteral("00");
    choice.second = QStringLiteral("00");
    choice.message = message;
    return choice;
}

// Another user's settings: what the clock would show if it read them.
QByteArray othersSettings()
{
    QStringList lines = typicalSettingsLines();
    lines[10] = QStringLiteral("someone else's alarm");
    return settingsFileBytes(lines);
}

QByteArray pngOf(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

#define SKIP_UNLESS_MADE(hostile)                                                                                      \
    if (!(hostile).skipReason().isEmpty())                                                                             \
    QSKIP(qPrintable(QStringLiteral("cannot make it here: ") + (hostile).skipReason()))

} // namespace

// The table of hostile file kinds (support/hostile_files.h) against every file the clock reads or writes. Each row
// runs in a child that is ended when it hangs: before these checks a named pipe stopped the clock in open() for good.
class HostileFilesTest : public QObject
{
    Q_OBJECT
    QTemporaryDir others_;

private slots:
    void initTestCase() { QVERIFY(others_.isValid()); }

    // The settings file: only a regular file of the user's is read; anything else starts the clock on its starting
    // values, at once, with no box, and stays as it was.
    void settingsAreReadOnlyFromAFileOfTheUsers_data() { addHostileRows(); }
    void settingsAreReadOnlyFromAFileOfTheUsers()
    {
        QFETCH(Hostile, kind);
        ClockFixture clock;
        const HostileFile hostile(kind, clock.fake.settingsPath(), others_.path(), othersSettings());
        SKIP_UNLESS_MADE(hostile);
        const int status = runWithin(limitMs, [&] {
            if (!clock.start())
                return 2;
            if (clock.model().settings().alarmMessage == QStringLiteral("someone else's alarm"))
                return 3;
            return clock.fake.boxes.isEmpty() ? 0 : 4;
        });
        QVERIFY2(status != -1, "the clock hung at start");
        QVERIFY2(status != 3, "the clock read settings that are not the user's own file");
        QCOMPARE(status, 0);
        QCOMPARE(hostile.change(), QString());
    }

    // Saving never replaces what is not a regular file of the user's, nor writes through a link: the usual box
    // names the file, and the thing there stays exactly as it was.
    void aSaveNeverReplacesNorWritesThroughIt_data() { addHostileRows(); }
    void aSaveNeverReplacesNorWritesThroughIt()
    {
        QFETCH(Hostile, kind);
        ClockFixture clock;
        QVERIFY(clock.start());
        const HostileFile hostile(kind, clock.fake.settingsPath(), others_.path(), othersSettings());
        SKIP_UNLESS_MADE(hostile);
        const int status = runWithin(limitMs, [&] {
            clock.fake.answerNext(MessageAnswer::Ok);
            if (clock.model().acceptSettings(clockModeWithMessage(QStringLiteral("mine"))) != AcceptOutcome::Accepted)
                return 2;
            if (clock.fake.boxes.size() != 1)
                return 3;
            return clock.fake.boxes.front().text.contains(clock.fake.settingsPath()) ? 0 : 4;
        });
        QVERIFY2(status != -1, "the save hung");
        QVERIFY2(status != 3, "the save did not fail");
        QCOMPARE(status, 0);
        QCOMPARE(hostile.change(), QString());
    }

    // The help page is a file shipped with the program: a link to a regular file (someone else's, as the package's
    // are) is opened; anything else is the usual "no html" box, at once.
    void theHelpPageIsOpenedOnlyWhenItIsAFile_data() { addHostileRows(); }
    void theHelpPageIsOpenedOnlyWhenItIsAFile()
    {
        QFETCH(Hostile, kind);
        FakePlatform fake;
        const QString page = fake.dataFilePath(helpDocumentPath);
        const HostileFile hostile(kind, page, others_.path(), "<html><body>help</body></html>\n");
        SKIP_UNLESS_MADE(hostile);
        const bool aFile = kind == Hostile::LinkToOthersFile;
        const int status = runWithin(limitMs, [&] {
            fake.answerNext(MessageAnswer::Ok);
            QWidget asking;
            openHelpDocument(fake, asking);
            if (aFile)
                return fake.openedUrls == QList<QUrl>{QUrl::fromLocalFile(page)} && fake.boxes.isEmpty() ? 0 : 2;
            if (!fake.openedUrls.isEmpty())
                return 3;
            return fake.boxes.size() == 1 && fake.boxes.front().text == QStringLiteral("Helpview error (no html)") ? 0
                                                                                                                   : 4;
        });
        QVERIFY2(status != -1, "the help hung");
        QVERIFY2(status != 3, "the help handed something that is no file to the desktop");
        QCOMPARE(status, 0);
        QCOMPARE(hostile.change(), QString());
    }

    // The tray icon, on the real platform layer: an icon reached through a link is shown; anything else that is no
    // regular file gives the program's own icon, at once.
    void theTrayIconIsReadOnlyFromAFile_data() { addHostileRows(); }
    void theTrayIconIsReadOnlyFromAFile()
    {
        QFETCH(Hostile, kind);
        QPixmap own(16, 16);
        own.fill(Qt::blue);
        QGuiApplication::setWindowIcon(QIcon(own));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sss.ico"));
        const HostileFile hostile(kind, path, others_.path(), pngOf(Qt::red));
        SKIP_UNLESS_MADE(hostile);
        const bool aFile = kind == Hostile::LinkToOthersFile;
        const int status = runWithin(limitMs, [&] {
            const QIcon icon = QtTrayIcon::loadIcon(path);
            const bool ownIcon = icon.cacheKey() == QGuiApplication::windowIcon().cacheKey();
            if (aFile)
                return !ownIcon && icon.pixmap(16).toImage().pixelColor(8, 8) == QColor(Qt::red) ? 0 : 2;
            return ownIcon ? 0 : 3;
        });
        QVERIFY2(status != -1, "loading the icon hung");
        QCOMPARE(status, 0);
        QCOMPARE(hostile.change(), QString());
    }

    // A copy run from a folder that others can write (mode 1777): another user has put a link there in the place
    // of position.www, to a file of theirs. The clock keeps its settings in the user's configuration folder instead:
    // it neither reads their settings nor replaces their file. On the real platform layer, with such a folder
    // mounted over the program's folder.
    void aProgramFolderThatOthersCanWriteIsNotUsedForSettings()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString shared = scratch.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const HostileFile link(Hostile::LinkToOthersFile, shared + QStringLiteral("/position.www"), others_.path(),
                               othersSettings());
        const QString config = scratch.filePath(QStringLiteral("config"));
        const QString expected = config + QStringLiteral("/tidewisp/position.www");
        const QString programFolder = QCoreApplication::applicationDirPath();
        const int status = runInChild(
            [&] {
                const QByteArray from = QFile::encodeName(shared);
                const QByteArray to = QFile::encodeName(programFolder);
                if (::mount(from.constData(), to.constData(), "none", MS_BIND, nullptr) != 0)
                    return 2;
                qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
                QtPlatform platform;
                if (platform.settingsFilePath() != expected)
                    return 3;
                ClockApplication app(platform);
                if (!app.start())
                    return 4;
                if (app.model().settings().alarmMessage == QStringLiteral("someone else's alarm"))
                    return 5;
                app.model().acceptSettings(clockModeWithMessage(QStringLiteral("mine")));
                QFile saved(expected);
                if (!saved.open(QIODevice::ReadOnly) ||
                    parseSettingsFile(saved.readAll()).alarmMessage != QStringLiteral("mine"))
                    return 6;
                return 0;
            },
            true);
        if (status == noPrivateMounts)
            QSKIP("no private mounts here (neither root nor user namespaces)");
        QVERIFY2(status != 3, "the settings file is in a folder that others can write");
        QCOMPARE(status, 0);
        if (link.skipReason().isEmpty())
            QCOMPARE(link.change(), QString());
    }
};

QTEST_MAIN(HostileFilesTest)
#include "hostile_files_test.moc"
