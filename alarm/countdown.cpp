/*
 * Turns the alarm's date and time texts into a moment and judges each countdown pass against the
 * present. Texts are split by threeNumbers and checked as a QDate and QTime. The text overload of
 * evaluateCountdown forms the moment, the QDateTime overload turns both moments into epoch
 * milliseconds, and the millisecond overload counts whole seconds and picks Raise, Missed or
 * Ahead. The remaining functions build the display and tray texts.
 */
#include "alarm/countdown.h"

#include <array>
#include <limits>

namespace tidewisp {

namespace {
QTime wholeSeconds(const QTime& time)
{
    return QTime(time.hour(), time.minute(), time.second());
}
} // namespace

namespace {
// Three runs of ASCII digits joined by a separator, each run within its digit counts ("7:30:00", "2024/05/01").
// Checked by hand rather than with a regular expression: the countdown reads the alarm every second.
std::optional<std::array<int, 3>> threeNumbers(QStringView text, QChar separator, std::array<int, 3> minDigits,
                                               std::array<int, 3> maxDigits)
{
    std::array<int, 3> numbers{};
    qsizetype at = 0;
    for (size_t part = 0; part < numbers.size(); ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != separator)
                return std::nullopt;
            ++at;
        }
        int digits = 0;
        int value = 0;
        // A run stops at its maximum digit count even inside a longer run of digits, so in
        // "2024/123/1" the month reads 12 and the following '3' then fails the separator check.
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && digits < maxDigits[part]) {
            value = value * 10 + (text[at].unicode() - u'0');
            ++digits;
            ++at;
        }
        if (digits < minDigits[part])
            return std::nullopt;
        numbers[part] = value;
    }
    // Trailing characters such as "7:30:00x" reject the whole text.
    if (at != text.size())
        return std::nullopt;
    return numbers;
}
} // namespace

std::optional<QTime> timeOfDayFromText(const QString& timeText)
{
    const auto parts = threeNumbers(timeText, u':', {1, 1, 1}, {2, 2, 2});
    if (!parts)
        return std::nullopt;
    // Runs of up to two digits can still name no time, such as "25:00:00"; isValid catches these.
    const QTime time((*parts)[0], (*parts)[1], (*parts)[2]);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> alarmMoment(const QString& alarmDate, const QString& alarmTimeText)
{
    const auto parts = threeNumbers(alarmDate, u'/', {4, 1, 1}, {4, 2, 2});
    if (!parts)
        return std::nullopt;
    // An out-of-range date such as "2024/0/0" becomes an invalid QDate and is refused below.
    const QDate date((*parts)[0], (*parts)[1], (*parts)[2]);
    const auto time = timeOfDayFromText(alarmTimeText);
    if (!date.isValid() || !time)
        return std::nullopt;
    return QDateTime(date, *time);
}

QString remainingText(qint64 seconds)
{
    // For 183609 seconds: days = 2, rest = 10809, which gives 3h, 0m and 9s, so the text is "2d 3h
    // 0m 9s".
    const qint64 days = seconds / 86400;
    const qint64 rest = seconds % 86400;
    // Joined in one go rather than through four arg() passes: the countdown shows a new text every second.
    return QString::number(days) + u'd' + u' ' + QString::number(rest / 3600) + u'h' + u' ' +
           QString::number(rest % 3600 / 60) + u'm' + u' ' + QString::number(rest % 60) + u's';
}

CountdownPass evaluateCountdown(const QDateTime& now, const QString& alarmDate, const QString& alarmTimeText)
{
    return evaluateCountdown(now, alarmMoment(alarmDate, alarmTimeText));
}

std::optional<qint64> epochMs(const QDateTime& moment)
{
    if (!moment.isValid())
        return std::nullopt;
    return moment.toMSecsSinceEpoch();
}

qint64 secondsUntil(std::optional<qint64> nowMs, std::optional<qint64> alarmMs)
{
    if (!nowMs || !alarmMs)
        return 0;
    // Offsets from UTC are whole seconds, so the epoch's seconds begin where the wall clock's do.
    const auto wholeSecond = [](qint64 ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); };
    return wholeSecond(*alarmMs) - wholeSecond(*nowMs);
}

CountdownPass evaluateCountdown(const QDateTime& now, const std::optional<QDateTime>& alarm)
{
    if (!alarm)
        return {};
    return evaluateCountdown(epochMs(now), epochMs(*alarm));
}

CountdownPass evaluateCountdown(std::optional<qint64> nowMs, std::optional<qint64> alarmMs)
{
    const qint64 secondsLeft = secondsUntil(nowMs, alarmMs);
    // With lateRaiseSeconds at 5, 0 through -5 seconds still ring; at -6 the alarm counts as
    // missed.
    if (secondsLeft <= 0 && secondsLeft >= -lateRaiseSeconds)
        return {CountdownOutcome::Raise, 0};
    if (secondsLeft < 0)
        return {CountdownOutcome::Missed, 0};
    // Beyond qint32's range, the default pass (Ahead, 0) is returned instead of the count.
    if (secondsLeft > std::numeric_limits<qint32>::max())
        return {};
    return {CountdownOutcome::Ahead, secondsLeft};
}

QString alarmTargetLine(const QString& alarmDate, const QString& alarmTimeText)
{
    return u'～' + alarmDate + u' ' + alarmTimeText + u' ';
}

QString reminderTip(const QString& countdownText)
{
    return QStringLiteral("設定日時まで　あと ") + countdownText + QStringLiteral("です。");
}

bool alarmHasPassed(const QDate& date, const QString& alarmTimeText, const QDateTime& now)
{
    const QDate today = now.date();
    if (date < today)
        return true;
    if (date > today)
        return false;
    const auto alarmTime = timeOfDayFromText(alarmTimeText);
    // A time text that names no time gives false here, whatever the present second.
    return alarmTime && wholeSeconds(now.time()) > *alarmTime;
}

} // namespace tidewisp
