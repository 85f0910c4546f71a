/*
 * Stands in for the platform layer in tests by recording what it is asked for in public lists and
 * handing back answers the test queued beforehand. Queued answers for message boxes, file choosers
 * and font choosers are taken from the front, so they come back in the order they were queued.
 * Files live in a temporary folder made when the fake is built.
 */
#include "support/fake_platform.h"

#include <QFile>
#include <QTest>
#include <QWidget>

namespace tidewisp::test {

void FakeTrayIcon::show(const QString& path, const QString& text)
{
    shown = true;
    iconPath = path;
    toolTip = text;
    calls << QStringLiteral("show");
}

void FakeTrayIcon::setToolTip(const QString& text)
{
    toolTip = text;
    calls << QStringLiteral("tip");
}

void FakeTrayIcon::hide()
{
    shown = false;
    calls << QStringLiteral("hide");
}

void FakeTrayIcon::press(int button)
{
    if (onMouse)
        onMouse(button);
}

void FakeTrayIcon::choose(int index)
{
    if (onMenuChoice)
        onMenuChoice(index);
}

// Every file path is built inside this folder, so the tests stop here if it could not be made.
FakePlatform::FakePlatform()
{
    if (!folder.isValid())
        qFatal("no temporary folder for the fake program folder");
}

MessageAnswer FakePlatform::messageBox(const QString& text, const QString& caption, MessageButtons buttons,
                                       MessageIcon icon)
{
    // The box is recorded before whileBoxIsUp runs, so that callback already finds it in boxes.
    boxes << RecordedBox{text, caption, buttons, icon};
    if (whileBoxIsUp)
        whileBoxIsUp();
    // A box with no queued answer fails the test, but Ok is still returned so the code under test
    // can go on.
    if (answers.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + caption + QStringLiteral(" / ") + text),
                     __FILE__, __LINE__);
        return MessageAnswer::Ok;
    }
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

bool FakePlatform::playSound(const QString& path, SoundRole role)
{
    playedSounds << path;
    playedRoles << role;
    // Every attempt is recorded; only paths listed in unplayableSounds report failure.
    return !unplayableSounds.contains(path);
}

QString FakePlatform::settingsFilePath() const
{
    return folder.filePath(QStringLiteral("position.www"));
}

QString FakePlatform::dataFilePath(const QString& relativePath) const
{
    return folder.filePath(relativePath);
}

void FakePlatform::writeSettings(const QByteArray& bytes) const
{
    QFile file(settingsFilePath());
    // A short write also counts as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test settings file");
}

QByteArray FakePlatform::readSettings() const
{
    QFile file(settingsFilePath());
    // A missing or unreadable file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FakePlatform::chooseOpenFile(const QString& title, const QString& filterLabel, const QString& pattern)
{
    fileChooserRequests << QStringList{title, filterLabel, pattern};
    // The request is recorded first; with nothing queued the answer is an empty path.
    if (chosenFiles.empty())
        return {};
    const QString chosen = chosenFiles.front();
    chosenFiles.pop_front();
    return chosen;
}

std::optional<FontChoice> FakePlatform::chooseFont(const FontChoice& preset)
{
    fontChooserPresets << preset;
    // A queued std::nullopt also comes back as no choice.
    if (chosenFonts.empty())
        return std::nullopt;
    const auto chosen = chosenFonts.front();
    chosenFonts.pop_front();
    return chosen;
}

QPoint FakePlatform::windowPosition(const QWidget& window) const
{
    ++windowPositionQueries;
    return window.pos();
}

QByteArray settingsFileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace tidewisp::test
