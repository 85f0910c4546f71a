#include "app/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

namespace tidewisp {

namespace {

// Named by the desktop id, so that the session sees the same program as the menu entry.
const QString entryName = QStringLiteral("com.quillora.tidewisp.desktop");
// The name under which users copied the shipped entry by hand before; left beside ours it would start a second
// clock at each log-in, which the first one turns away with a box.
const QString handCopiedName = QStringLiteral("tidewisp.desktop");

// An Exec value names the program as a desktop entry wants it: quoted when it holds a blank or a reserved
// character, with the characters that are special inside quotes escaped, and % doubled.
QString execValue(const QString& program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (const QChar c : program)
        quote = quote || reserved.contains(c);
    QString value = program;
    value.replace(u'%', QStringLiteral("%%"));
    if (!quote)
        return value;
    QString quoted;
    for (const QChar c : std::as_const(value)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // The desktop entry's own string escaping comes on top of the Exec quoting: each backslash is written twice.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

void say(std::FILE* stream, const QString& text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), stream);
}

} // namespace

QString autostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           entryName;
}

QByteArray autostartEntry(const QString& programPath)
{
    // The short delay lets the window manager settle first, so that it honours the clock's always-on-top,
    // borderless window.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tidewisp\n"
                          "Comment=Start the see-through clock with the session\n"
                          "Comment[ja]=ログイン時に透明クロックを起動します\n"
                          "Exec=%1\n"
                          "Icon=tidewisp\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n"
                          "X-GNOME-Autostart-Delay=3\n")
        .arg(execValue(programPath))
        .toUtf8();
}

int setAutostart(bool on, const QString& programPath)
{
    const QString path = autostartEntryPath();
    const QString handCopy = QFileInfo(path).path() + u'/' + handCopiedName;
    if (QFileInfo::exists(handCopy)) {
        if (QFile::remove(handCopy))
            say(stdout, QStringLiteral("removed the earlier entry %1").arg(handCopy));
        else
            say(stderr, QStringLiteral("tidewisp: cannot remove the earlier entry %1").arg(handCopy));
    }
    if (!on) {
        if (!QFileInfo::exists(path)) {
            say(stdout, QStringLiteral("autostart is off: %1 does not exist").arg(path));
            return 0;
        }
        QFile entry(path);
        if (!entry.remove()) {
            say(stderr, QStringLiteral("tidewisp: cannot remove %1: %2").arg(path, entry.errorString()));
            return 1;
        }
        say(stdout, QStringLiteral("autostart is off: removed %1").arg(path));
        return 0;
    }
    QSaveFile entry(path);
    const QByteArray bytes = autostartEntry(programPath);
    if (!QDir().mkpath(QFileInfo(path).path()) || !entry.open(QIODevice::WriteOnly) ||
        entry.write(bytes) != bytes.size() || !entry.commit()) {
        say(stderr, QStringLiteral("tidewisp: cannot write %1: %2").arg(path, entry.errorString()));
        return 1;
    }
    say(stdout, QStringLiteral("autostart is on: wrote %1; the clock starts %2 at each log-in").arg(path, programPath));
    return 0;
}

} // namespace tidewisp
