#pragma once

#include "clock/settings_codec.h"

#include <QString>

// Save-then-load of a decoded settings file, shared by the fuzzer and the property test.

namespace tidewisp::test
{

// What a save of this loaded file writes, read back. Line 3 is saved as it was read, as the colour cycle
// would; a position the file lacked is saved as the design position.
inline LoadedSettings saveAndLoad(const LoadedSettings& loaded)
{
    SettingsRecord record = loaded.record;
    record.colorIndex = loaded.colorText;
    const QStringList lines = settingsFileLines(record, loaded.topTwips.value_or(-60), loaded.leftTwips.value_or(-60));
    return parseSettingsFile(encodeSettingsFile(lines));
}

// Saving cuts alarmDate by position (first 4, characters 6-7, last 2); only a date of that shape comes back
// as it was.
inline bool dateSurvivesCutting(const QString& date)
{
    return date.size() == 10 && date.at(4) == u'/' && date.at(7) == u'/';
}

inline QString firstDifference(const SettingsRecord& a, const SettingsRecord& b, bool compareDate)
{
    const auto differs = [](const char* name, const QString& x, const QString& y) -> QString {
        return QString::fromLatin1(name) + QStringLiteral(": \"") + x + QStringLiteral("\" became \"") + y + u'"';
    };
#define TIDEWISP_COMPARE_FIELD(field)                                                                                  \
    if (a.field != b.field)                                                                                            \
        return differs(#field, a.field, b.field);
    TIDEWISP_COMPARE_FIELD(colorIndex)
    TIDEWISP_COMPARE_FIELD(clockMode)
    TIDEWISP_COMPARE_FIELD(alarmHour)
    TIDEWISP_COMPARE_FIELD(alarmMinute)
    TIDEWISP_COMPARE_FIELD(alarmSecond)
    TIDEWISP_COMPARE_FIELD(alarmMessage)
    TIDEWISP_COMPARE_FIELD(alarmSound)
    TIDEWISP_COMPARE_FIELD(chimeEnabled)
    TIDEWISP_COMPARE_FIELD(chimeSound)
    TIDEWISP_COMPARE_FIELD(clockFontName)
    TIDEWISP_COMPARE_FIELD(countdownFontName)
    TIDEWISP_COMPARE_FIELD(clockFontSize)
    TIDEWISP_COMPARE_FIELD(countdownFontSize)
    TIDEWISP_COMPARE_FIELD(clockFontStyle)
    TIDEWISP_COMPARE_FIELD(countdownFontStyle)
    TIDEWISP_COMPARE_FIELD(startupDone)
    TIDEWISP_COMPARE_FIELD(alarmTimeText)
    if (compareDate) {
        TIDEWISP_COMPARE_FIELD(alarmDate)
    }
#undef TIDEWISP_COMPARE_FIELD
    return {};
}

// Empty when a save and a load give back the record decoded from `bytes`; otherwise what went wrong.
// A date that saving cuts by position may change once or twice, and must then stay as it is.
inline QString roundTripFault(const QByteArray& bytes)
{
    const LoadedSettings first = parseSettingsFile(bytes);
    const LoadedSettings second = saveAndLoad(first);
    const bool dateKept = dateSurvivesCutting(first.record.alarmDate);
    if (QString fault = firstDifference(first.record, second.record, dateKept); !fault.isEmpty())
        return fault;
    if (second.colorText != first.colorText)
        return QStringLiteral("line 3: \"") + first.colorText + QStringLiteral("\" became \"") + second.colorText +
               u'"';
    if (second.topTwips != first.topTwips.value_or(-60) || second.leftTwips != first.leftTwips.value_or(-60))
        return QStringLiteral("the window position changed");
    if (!dateKept) {
        const LoadedSettings third = saveAndLoad(second);
        const LoadedSettings fourth = saveAndLoad(third);
        if (!dateSurvivesCutting(third.record.alarmDate) || fourth.record != third.record)
            return QStringLiteral("the date \"") + first.record.alarmDate + QStringLiteral("\" never settles: \"") +
                   third.record.alarmDate + QStringLiteral("\", then \"") + fourth.record.alarmDate + u'"';
    }
    return {};
}

} // namespace tidewisp::test
