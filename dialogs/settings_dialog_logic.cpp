/*
 * Builds the texts the settings dialog shows and converts them between their stored and displayed
 * forms: the list items, the hour as the list names it, the default message, a time text split and
 * joined, and the date an alarm text names. None of these functions keeps any state.
 */
#include "dialogs/settings_dialog_logic.h"

#include <QRegularExpression>

namespace tidewisp {

QStringList hourItems()
{
    QStringList items;
    for (int hour = 0; hour < 24; ++hour)
        items << QString::number(hour);
    return items;
}

QStringList minuteSecondItems()
{
    QStringList items;
    for (int value = 0; value < 60; ++value)
        items << QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    return items;
}

QString hourForList(const QString& storedHour)
{
    // Plain "0" is kept so hour zero still matches the first list item, and only one zero is
    // dropped, so "00" becomes "0".
    if (storedHour.startsWith(u'0') && storedHour != u"0")
        return storedHour.mid(1);
    return storedHour;
}

QString messageForDialog(const QString& alarmMessage)
{
    return alarmMessage.isEmpty() ? defaultAlarmMessage : alarmMessage;
}

TimeParts splitTimeText(const QString& timeText)
{
    const qsizetype colon = timeText.indexOf(u':');
    // A text with no colon goes whole into the hour, and the minute and second stay empty.
    if (colon < 0)
        return {timeText, QString(), QString()};
    // For "9:05:07" the colon is at 1, which gives hour "9", minute "05" (two characters from
    // index 2) and second "07" (the last two).
    return {timeText.left(colon), timeText.mid(colon + 1, 2), timeText.right(2)};
}

QString joinTimeText(const TimeParts& parts)
{
    return parts.hour + u':' + parts.minute + u':' + parts.second;
}

std::optional<QDate> dateFromAlarmText(const QString& alarmDate)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const auto match = form.match(alarmDate);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern lets through days such as 2024/02/30, and QDate refuses them, so those also give
    // no date.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace tidewisp
