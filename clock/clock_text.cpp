/*
 * Builds the clock's fixed-form texts: the time as H:mm:ss without a leading zero on the hour, the
 * date as yyyy/MM/dd with an English three-letter weekday, and a test for full or half hours on a
 * time text.
 */
#include "clock/clock_text.h"

#include <array>

namespace tidewisp {

QString timeText(const QTime& time)
{
    // "H:mm:ss" put together by hand: QTime::toString reads its format through the locale machinery, every second.
    if (!time.isValid())
        return QString();
    const auto digit = [](int value) { return QChar(u'0' + value); };
    // Eight cells hold the longest text, "23:59:59"; 9:05:07 fills seven because the hour's tens
    // digit is skipped.
    std::array<QChar, 8> text{};
    qsizetype length = 0;
    if (time.hour() >= 10)
        text[length++] = digit(time.hour() / 10);
    for (const QChar c : {digit(time.hour() % 10), QChar(u':'), digit(time.minute() / 10), digit(time.minute() % 10),
                          QChar(u':'), digit(time.second() / 10), digit(time.second() % 10)})
        text[length++] = c;
    return QString(text.data(), length);
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString weekdayWord(const QDate& date)
{
    static const std::array<QString, 7> words{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                              QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                              QStringLiteral("Sun")};
    const int day = date.dayOfWeek();
    // QDate numbers Monday 1 through Sunday 7; an invalid date gives 0, so the word is empty.
    return day >= 1 && day <= 7 ? words.at(static_cast<size_t>(day - 1)) : QString();
}

QString dateLine(const QDate& date)
{
    return dateText(date) + u' ' + weekdayWord(date);
}

bool isChimeTime(const QString& text)
{
    // The last five characters ignore the hour's width: "9:30:00" and "19:30:00" both give
    // "30:00".
    const QString minutesAndSeconds = text.right(5);
    return minutesAndSeconds == u"00:00" || minutesAndSeconds == u"30:00";
}

} // namespace tidewisp
