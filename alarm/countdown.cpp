#include "alarm/countdown.h"

#include <QRegularExpression>

#include <limits>

namespace tidewisp {

namespace {
QDateTime wholeSeconds(const QDateTime& moment)
{
    QDateTime truncated = moment;
    truncated.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    return truncated;
}

QTime wholeSeconds(const QTime& time)
{
    return QTime(time.hour(), time.minute(), time.second());
}
} // namespace

std::optional<QTime> timeOfDayFromText(const QString& timeText)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    const auto match = form.match(timeText);
    if (!match.hasMatch())
        return std::nullopt;
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> alarmMoment(const QString& alarmDate, const QString& alarmTimeText)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const auto match = form.match(alarmDate);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const auto time = timeOfDayFromText(alarmTimeText);
    if (!date.isValid() || !time)
        return std::nullopt;
    return QDateTime(date, *time);
}

QString remainingText(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    const qint64 rest = seconds % 86400;
    return QStringLiteral("%1d %2h %3m %4s")
        .arg(days)
        .arg(rest / 3600)
        .arg(rest % 3600 / 60)
        .arg(rest % 60);
}

CountdownPass evaluateCountdown(const QDateTime& now, const QString& alarmDate, const QString& alarmTimeText)
{
    const auto alarm = alarmMoment(alarmDate, alarmTimeText);
    if (!alarm)
        return {};
    const qint64 secondsLeft = wholeSeconds(now).secsTo(*alarm);
    if (secondsLeft <= 0 && secondsLeft >= -lateRaiseSeconds)
        return {CountdownOutcome::Raise, 0};
    if (secondsLeft < 0)
        return {CountdownOutcome::Missed, 0};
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
    return alarmTime && wholeSeconds(now.time()) > *alarmTime;
}

} // namespace tidewisp
