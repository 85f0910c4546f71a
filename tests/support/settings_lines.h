#pragma once

#include <QString>
#include <QStringList>

namespace tidewisp::test {

// A settings file as a user who once set an alarm would have it; tests change the lines they care about.
inline QStringList typicalSettingsLines()
{
    return {QStringLiteral(" 1530 "),
            QStringLiteral(" 3000 "),
            QStringLiteral("2"),
            QStringLiteral("normal"),
            QStringLiteral("2024"),
            QStringLiteral("05"),
            QStringLiteral("01"),
            QStringLiteral("10"),
            QStringLiteral("00"),
            QStringLiteral("00"),
            QStringLiteral("wake up"),
            QString(),
            QStringLiteral("no"),
            QString(),
            QStringLiteral("ＭＳ Ｐゴシック"),
            QStringLiteral("Arial Black"),
            QStringLiteral("18"),
            QStringLiteral("12"),
            QStringLiteral("太字"),
            QStringLiteral("標準")};
}

// The same file in alarm mode for the moment date ("2024/05/01") hour:minute:second.
inline QStringList alarmSettingsLines(const QString& date, const QString& hour, const QString& minute,
                                      const QString& second)
{
    QStringList lines = typicalSettingsLines();
    lines[3] = QStringLiteral("unnormal");
    const QStringList parts = date.split(u'/');
    lines[4] = parts.value(0);
    lines[5] = parts.value(1);
    lines[6] = parts.value(2);
    lines[7] = hour;
    lines[8] = minute;
    lines[9] = second;
    return lines;
}

} // namespace tidewisp::test
