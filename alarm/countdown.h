#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tidewisp {

// The alarm moment formed from the record's date ("2024/05/01") and time ("7:30:00") texts, local time,
// to whole seconds; none when the texts name no moment (the placeholder date, "::", "2024/0/0").
std::optional<QDateTime> alarmMoment(const QString& alarmDate, const QString& alarmTimeText);
// The time of day a text such as "9:05:00" names.
std::optional<QTime> timeOfDayFromText(const QString& timeText);

// "2d 3h 0m 9s".
QString remainingText(qint64 seconds);

// How long after its second an alarm still rings: a pass that came a little late (the machine was busy)
// must not turn a due alarm into a silent "missed".
inline constexpr qint64 lateRaiseSeconds = 5;

enum class CountdownOutcome { Raise, Missed, Ahead };

struct CountdownPass {
    CountdownOutcome outcome = CountdownOutcome::Ahead;
    qint64 secondsLeft = 0; // only for Ahead; 0 when the alarm names no moment or lies beyond 2^31 seconds
};

CountdownPass evaluateCountdown(const QDateTime& now, const QString& alarmDate, const QString& alarmTimeText);
// The same for a moment already formed from the texts.
CountdownPass evaluateCountdown(const QDateTime& now, const std::optional<QDateTime>& alarm);
// The same in milliseconds since the epoch, none for a moment that is not valid: what the running countdown keeps.
CountdownPass evaluateCountdown(std::optional<qint64> nowMs, std::optional<qint64> alarmMs);
std::optional<qint64> epochMs(const QDateTime& moment);

// Whole seconds from the second that `nowMs` falls in to `alarmMs` (a whole second), 0 when either is unknown.
// Counted on the epoch, not on the wall clock: in the hour repeated when the clocks go back, the local time names
// two moments an hour apart.
qint64 secondsUntil(std::optional<qint64> nowMs, std::optional<qint64> alarmMs);

// Status texts of the countdown line.
inline const QString noAlarmText = QStringLiteral("non alarm");
inline const QString alertText = QStringLiteral("Alert!!");
inline const QString passedText = QStringLiteral("Passed...");

// The alarm target line of the alarm face: "～2026/12/31 9:05:00 ".
QString alarmTargetLine(const QString& alarmDate, const QString& alarmTimeText);

// Tray tips while an alarm is pending.
QString reminderTip(const QString& countdownText);
inline const QString alarmPassedTip = QStringLiteral("設定日時を過ぎました。");

// Whether the moment picked in the settings dialog has passed: a date before today, or today with a time
// of day earlier than the present second. A time text that names no time never counts as passed.
bool alarmHasPassed(const QDate& date, const QString& alarmTimeText, const QDateTime& now);

} // namespace tidewisp
