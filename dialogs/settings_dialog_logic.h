#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tidewisp {

// The items of the hour list: "0" to "23", no leading zero, the form the alarm time text takes.
QStringList hourItems();
// The items of the minute and second lists: "00" to "59".
QStringList minuteSecondItems();

// A stored hour as the hour list names it: one leading zero dropped, so "08" shows as "8" and "00" as "0".
QString hourForList(const QString& storedHour);

// What the message box of the dialog shows for a stored alarm message.
QString messageForDialog(const QString& alarmMessage);
inline const QString defaultAlarmMessage = QStringLiteral("設定した日時になりました。");

struct TimeParts {
    QString hour;
    QString minute;
    QString second;
    friend bool operator==(const TimeParts&, const TimeParts&) = default;
};

// "9:05:07" cut the way the current-time button fills the three lists: hour before the first colon,
// minute the two characters after it, second the last two characters.
TimeParts splitTimeText(const QString& timeText);
// hour ":" minute ":" second, as the countdown reads the alarm time.
QString joinTimeText(const TimeParts& parts);

// The date an alarm date text ("2024/05/01") names; none for the placeholder or a date that does not exist.
std::optional<QDate> dateFromAlarmText(const QString& alarmDate);

} // namespace tidewisp
