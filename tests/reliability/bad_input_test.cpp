/*
 * Checks that the clock survives bad input: unusable sound paths, a font that does not exist, a
 * 10000-character message, oversized or zero-filled settings files, a read-only program folder,
 * and saves that fail on a full disk or under a file size limit. initTestCase gives every case a
 * private runtime folder and, where pulseaudio is installed, a null-sink sound server on a socket
 * inside it, which cleanupTestCase kills. Cases that could block, mount or lower limits run in a
 * forked child. Each child returns 0 on success or a distinct code naming the step that failed, so
 * the parent process stays untouched.
 */
#include "alarm/alarm_window.h"
#include "clock/clock_fixture.h"
#include "clock/settings_codec.h"
#include "platform/qt_platform.h"
#include "private_mounts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// One second of 8 kHz 8-bit mono silence: a wave file any player accepts.
QByteArray silentWave()
{
    // 8-bit mono takes one byte per sample, so 8000 samples are 8000 data bytes and one second at
    // 8000 Hz.
    const quint32 samples = 8000;
    QByteArray bytes;
    // Appends the value least significant byte first, as RIFF requires: 8036 (0x1F64) becomes 64
    // 1F 00 00.
    const auto le32 = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes += char((v >> (8 * i)) & 0xff);
    };
    const auto le16 = [&bytes](quint16 v) {
        bytes += char(v & 0xff);
        bytes += char(v >> 8);
    };
    bytes += "RIFF";
    // The RIFF size counts everything after this field: the 36 header bytes that follow plus 8000
    // data bytes gives 8036.
    le32(36 + samples);
    bytes += "WAVEfmt ";
    // A PCM fmt chunk is 16 bytes long; the next two fields are format 1 (PCM) and one channel.
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    // Byte rate is sample rate × channels × bytes per sample = 8000 × 1 × 1, and one byte per
    // sample frame.
    le32(8000);
    le16(1);
    le16(8);
    bytes += "data";
    le32(samples);
    // Unsigned 8-bit samples centre on 0x80, so a run of 0x80 is silence.
    bytes += QByteArray(samples, char(0x80));
    return bytes;
}

// A failed open or a short write ends the run at once, so no case runs against a partial file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Whether the real platform's playSound came back within `limitMs`; it runs in a child so that a call that
// blocks for good cannot take the test with it.
bool playSoundReturns(const QString& path, int limitMs)
{
    // Flushes buffered output first, so the child does not write the parent's pending text a
    // second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    // The child builds its own real platform; _exit skips the exit handlers and static destructors
    // it copied from the parent.
    if (child == 0) {
        QtPlatform platform;
        platform.playSound(path, SoundRole::Alarm);
        _exit(0);
    }
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    // waitpid with WNOHANG returns 0 while the child still runs; the loop polls every 5 ms.
    while (waitpid(child, &status, WNOHANG) == 0) {
        // Past the limit the child is killed and reaped, so no zombie is left, and the call counts
        // as blocked.
        if (waited.elapsed() > limitMs) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        usleep(5000);
    }
    // Only a normal exit with status 0 counts; a crash by signal gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The closing sentence every failed-save message must end with, checked with endsWith below.
const QString saveFailedEnd = QStringLiteral("前回保存した設定はそのまま残っています。");

// The settings dialog's OK in clock mode with this message: the user's way to have the settings saved.
AlarmChoice clockModeWithMessage(const QString& message)
{
    // Fields are strings, as the settings dialog hands them over; 10:00:00 on 2024-05-01 is an
    // arbitrary valid clock-mode choice.
    AlarmChoice choice;
    choice.mode = ClockMode::Clock;
    choice.date = QDate(2024, 5, 1);
    choice.hour = QStringLiteral("10");
    choice.minute = QStringLiteral("00");
    choice.second = QStringLiteral("00");
    choice.message = message;
    return choice;
}

} // namespace

// scratch_ holds the runtime folder, the config folder and the sound files, and is removed with
// the test object.
class BadInputTest : public QObject
{
    Q_OBJECT
    QTemporaryDir scratch_;
    // The sound server started in initTestCase; it stays NotRunning when pulseaudio is absent.
    QProcess soundServer_;

private slots:
    void initTestCase()
    {
        QVERIFY(scratch_.isValid());
        const QString runtime = scratch_.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        // Owner-only access, as the XDG base directory rules ask of XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

        // A sound server, when this machine has one, so that files are really opened: without it every path is
        // silence before it is looked at.
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        // With no pulseaudio, PULSE_SERVER stays unset and the sound cases still run.
        if (pulseaudio.isEmpty()) {
            qInfo("no pulseaudio here: sound paths are tried without a sound server");
            return;
        }
        const QString socket = runtime + QStringLiteral("/pulse/native");
        // Points every sound client of this process and its children at the private socket.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        soundServer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -n skips the host's default script and loads only a null sink and an anonymous unix
        // socket, so nothing is audible and no cookie is needed; exit-idle-time -1 keeps it up for
        // the whole run.
        soundServer_.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                                        QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                                        QStringLiteral("module-null-sink"), QStringLiteral("-L"),
                                        QStringLiteral("module-native-protocol-unix auth-anonymous=1")});
        // Waits up to 10 s for the socket to appear or the server to die; the check below tells
        // which one ended the wait.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || soundServer_.state() == QProcess::NotRunning, 10000);
        if (!QFileInfo::exists(socket))
            qInfo("pulseaudio did not start: sound paths are tried without a sound server");
    }

    void cleanupTestCase()
    {
        // Kills the server only if it was started and is still running.
        if (soundServer_.state() != QProcess::NotRunning) {
            soundServer_.kill();
            soundServer_.waitForFinished(5000);
        }
    }

    // The alarm plays its sound inside the countdown pass: whatever the user chose, the call must come back at
    // once and the clock go on.
    void playSoundNeverBlocksOrCrashes_data()
    {
        // Rows: a folder, a missing file, text named .wav, a real wave with blanks and non-ASCII
        // in its name, a FIFO, whose open for reading waits for a writer, and a 5000-character
        // path longer than Linux's usual 4096-byte PATH_MAX.
        QTest::addColumn<QString>("path");
        const QString folder = scratch_.path();
        const QString wave = folder + QStringLiteral("/アラーム 音 (1).wav");
        writeFile(wave, silentWave());
        const QString text = folder + QStringLiteral("/notes.wav");
        writeFile(text, "this is no wave file\n");
        const QString pipe = folder + QStringLiteral("/pipe.wav");
        // mkfifo must succeed, or the pipe row would test a missing file instead.
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QTest::newRow("a folder") << folder;
        QTest::newRow("a missing file") << folder + QStringLiteral("/gone.wav");
        QTest::newRow("not a wave") << text;
        QTest::newRow("blanks and non-ASCII") << wave;
        QTest::newRow("a named pipe") << pipe;
        QTest::newRow("a 5000-character path") << folder + u'/' + QString(5000, u'x') + QStringLiteral(".wav");
    }
    void playSoundNeverBlocksOrCrashes()
    {
        QFETCH(QString, path);
        // Each path gets 3 s; the failure message shows only the first 200 characters so the
        // long-path row stays readable.
        QVERIFY2(playSoundReturns(path, 3000), qPrintable(path.left(200)));
    }

    // A font the desktop lacks: the clock still shows its time in some font, and the user's choice is kept.
    void aFontThatDoesNotExistIsKeptAndTheClockStillShows()
    {
        // Items 14 and 15 of the settings lines are the clock and countdown font families, as the
        // comparisons below confirm.
        ClockFixture clock;
        QStringList lines = typicalSettingsLines();
        lines[14] = QStringLiteral("存在しないフォント");
        lines[15] = QStringLiteral("No Such Font Family");
        QVERIFY(clock.startWith(lines));
        clock.advance(0);
        const QLabel* time = clock.child<QLabel>(QStringLiteral("timeLabel_"));
        QCOMPARE(time->text(), QStringLiteral("9:00:00"));
        QVERIFY(time->sizeHint().width() > 0);
        QVERIFY(time->width() > 0);
        // The label still names the missing family; Qt substitutes another font when drawing,
        // which gives the positive widths above.
        QCOMPARE(time->font().family(), lines[14]);
        QVERIFY(clock.model().save());
        const Settings saved = parseSettingsFile(clock.fake.readSettings());
        QCOMPARE(saved.clockFont.family, lines[14]);
        QCOMPARE(saved.countdownFont.family, lines[15]);
        // No message box is shown about the missing font.
        QVERIFY(clock.fake.boxes.isEmpty());
    }

    void aMessageOf10000CharactersIsSavedLoadedAndShownWhole()
    {
        QString message;
        // Repeats a mixed Japanese and ASCII sentence, then cuts it to exactly 10000 UTF-16 units.
        while (message.size() < 10000)
            message += QStringLiteral("会議の時間です、資料を忘れずに! Meeting time, bring the papers. ");
        message.truncate(10000);

        ClockFixture clock;
        clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
        QStringList lines = alarmSettingsLines(QStringLiteral("2024/05/01"), QStringLiteral("10"), QStringLiteral("00"),
                                               QStringLiteral("00"));
        lines[10] = message;
        // Started in the alarm's second: it rings at once.
        QVERIFY(clock.startWith(lines));
        QCOMPARE(clock.model().settings().alarmMessage, message);
        QVERIFY(clock.app->alarmWindow().isVisible());
        const auto* view = clock.app->alarmWindow().get()->findChild<QPlainTextEdit*>(QStringLiteral("messageView_"));
        QVERIFY(view);
        QCOMPARE(view->toPlainText(), message);

        QVERIFY(clock.model().save());
        QCOMPARE(parseSettingsFile(clock.fake.readSettings()).alarmMessage, message);
    }

    // Files no save of ours writes: the clock starts on what it can read, and its next save is a whole file.
    void oversizedAndZeroFilledFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // what line 11 loads as; empty: nothing of the file was usable
        const QByteArray good = settingsFileBytes(typicalSettingsLines());
        const qsizetype tenMegabytes = 10 * 1024 * 1024;
        // Twenty good lines followed by 10 MB of 'x' still load the typical message "wake up".
        QTest::newRow("10 MB after 20 good lines") << good + QByteArray(tenMegabytes, 'x') << QStringLiteral("wake up");
        QTest::newRow("10 MB in one line") << QByteArray(tenMegabytes, '7') << QString();
        QTest::newRow("zero-filled, as after a power cut") << QByteArray(4096, '\0') << QString();
        QStringList withNul = typicalSettingsLines();
        withNul[10] = QStringLiteral("wake") + QChar(u'\0') + QStringLiteral("up");
        QTest::newRow("NUL bytes inside a line") << settingsFileBytes(withNul) << withNul[10];
        QStringList longLine = typicalSettingsLines();
        longLine[10] = QString(2 * maxSettingsFileBytes, u'a');
        QTest::newRow("line 11 beyond the part that is read")
            << settingsFileBytes(longLine) << QString(maxSettingsFileBytes - good.indexOf("wake up"), u'a');
    }
    void oversizedAndZeroFilledFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        ClockFixture clock;
        // The first start sets up the fixture; the reset drops the application so that the second
        // start reads the bytes written next.
        QVERIFY(clock.startWith({}));
        clock.app.reset();
        clock.fake.writeSettings(bytes);
        QVERIFY(clock.start());
        QVERIFY(clock.window().isVisible());
        QVERIFY(clock.model().isClockTicking());
        QCOMPARE(clock.model().settings().alarmMessage, message);
        QVERIFY(!clock.model().settings().clockFont.family.isEmpty());
        QVERIFY(clock.model().settings().clockFont.pointSize > 0);
        QVERIFY(clock.fake.boxes.isEmpty());

        QVERIFY(clock.model().save());
        const QByteArray saved = clock.fake.readSettings();
        // A save is shorter than any oversized input; small inputs such as the zero-filled 4096
        // bytes are judged only by the line count.
        QVERIFY(saved.size() < bytes.size() || bytes.size() < 1000);
        // The next save writes all settingsLineCount lines, not what was read.
        QCOMPARE(splitSettingsLines(decodeSettingsText(saved)).size(), settingsLineCount);
    }

    // An installed program whose folder the user cannot write keeps its settings in the user's configuration
    // folder; checked on the real platform layer with the program's folder mounted read-only.
    void aReadOnlyProgramFolderKeepsSettingsInTheConfigFolder()
    {
        const QString config = scratch_.filePath(QStringLiteral("config"));
        const QString expected = config + QStringLiteral("/tidewisp/position.www");
        const QString programFolder = QCoreApplication::applicationDirPath();
        const int status = runInChild(
            [&] {
                // The read-only mount is made inside the child, so the test process keeps a
                // writable folder.
                if (!mountReadOnly(programFolder))
                    return 2;
                qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
                QtPlatform platform;
                if (platform.settingsFilePath() != expected)
                    return 3;
                ClockApplication app(platform);
                if (!app.start())
                    return 4;
                if (app.model().acceptSettings(clockModeWithMessage(QStringLiteral("kept"))) != AcceptOutcome::Accepted)
                    return 5;
                QFile saved(expected);
                if (!saved.open(QIODevice::ReadOnly) ||
                    parseSettingsFile(saved.readAll()).alarmMessage != QStringLiteral("kept"))
                    return 5;
                // A settings file next to the program would mean the save ignored the config
                // folder.
                return QFileInfo::exists(programFolder + QStringLiteral("/position.www")) ? 6 : 0;
            },
            true);
        // noPrivateMounts means the child could not mount at all, so the case is skipped rather
        // than failed.
        if (status == noPrivateMounts)
            QSKIP("no private mounts here (neither root nor user namespaces)");
        QCOMPARE(status, 0);
    }

    // A save that cannot be written keeps the last good file and says so, naming the file. The disk is full
    // (a tiny tmpfs) or the file may not grow (a file size limit).
    void aFailedSaveKeepsTheLastGoodFileAndTellsTheUser_data()
    {
        QTest::addColumn<bool>("tinyDisk");
        QTest::newRow("full disk") << true;
        QTest::newRow("file size limit") << false;
    }
    void aFailedSaveKeepsTheLastGoodFileAndTellsTheUser()
    {
        QFETCH(bool, tinyDisk);
        ClockFixture clock;
        QVERIFY(clock.startWith(typicalSettingsLines()));
        ClockModel& model = clock.model();
        const QString folder = clock.fake.folder.path();
        const int status = runInChild(
            [&]() -> int {
                // A 64 KiB tmpfs is mounted over the fixture's folder; the first save below still
                // fits.
                if (tinyDisk && !mountTinyDisk(folder, "64k"))
                    return 2;
                model.acceptSettings(clockModeWithMessage(QStringLiteral("last good")));
                const QByteArray good = clock.fake.readSettings();
                if (!clock.fake.boxes.isEmpty() || parseSettingsFile(good).alarmMessage != QStringLiteral("last good"))
                    return 3;
                if (tinyDisk) {
                    QFile filler(folder + QStringLiteral("/filler"));
                    if (!filler.open(QIODevice::WriteOnly))
                        return 4;
                    const QByteArray block(4096, 'f');
                    // Writes 4 KiB blocks until a write or flush fails, which leaves the tiny disk
                    // full.
                    while (filler.write(block) == block.size() && filler.flush()) {
                    }
                } else {
                    // SIGXFSZ is ignored, so growing past the limit makes the write fail instead
                    // of killing the child.
                    std::signal(SIGXFSZ, SIG_IGN);
                    // A 64-byte limit; the 3000-character message needs thousands of bytes, so
                    // that save must fail.
                    const rlimit limit{64, 64};
                    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                        return 4;
                }
                // Queues an OK answer for the one message box the failed save must raise.
                clock.fake.answerNext(MessageAnswer::Ok);
                model.acceptSettings(clockModeWithMessage(QString(3000, u'新')));
                if (clock.fake.boxes.size() != 1)
                    return 5;
                const RecordedBox& box = clock.fake.boxes.front();
                // The box must name the settings file in native separators, end with the kept-file
                // sentence, and show the exclamation icon.
                if (!box.text.contains(QDir::toNativeSeparators(clock.fake.settingsPath())) ||
                    !box.text.endsWith(saveFailedEnd) || box.icon != MessageIcon::Exclamation)
                    return 6;
                // The file must be byte-identical to the last good save.
                return clock.fake.readSettings() == good ? 0 : 7;
            },
            tinyDisk);
        if (status == noPrivateMounts)
            QSKIP("no private mounts here for a tiny disk");
        QCOMPARE(status, 0);
    }
};

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
