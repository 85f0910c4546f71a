#pragma once

#include "clock/settings_codec.h"

#include <QPoint>
#include <QString>

// Save-then-load of a decoded settings file, shared by the fuzzer and the property test.

namespace tidewisp::test {

// Where a save puts a window whose file named no position: any fixed place will do, as long as the second load
// finds it there.
inline constexpr int unplacedTwips = -60;

// What a save of these loaded settings writes, read back. Line 3 is saved as it was read, as the colour cycle
// does for the ten colours; a position the file lacked is saved as a fixed place.
inline Settings saveAndLoad(const Settings& loaded)
{
    const QPoint place(loaded.leftTwips.value_or(unplacedTwips), loaded.topTwips.value_or(unplacedTwips));
    return parseSettingsFile(encodeSettingsFile(settingsFileLines(loaded, place)));
}

// Saving cuts alarmDate by position (first 4, characters 6-7, last 2); only a date of that shape comes back
// as it was.
inline bool dateSurvivesCutting(const QString& date)
{
    // Cut as a save cuts it and read back as a load reads it: a part that begins with a blank, or a date whose
    // parts hold a slash of their own, comes back otherwise.
    QStringList lines(7);
    lines[4] = date.left(4);
    lines[5] = date.mid(5, 2);
    lines[6] = date.right(2);
    return parseSettingsLines(lines).alarmDate == date;
}

inline QString describe(const FaceFont& font)
{
    return font.family + u' ' + fontSizeText(font.pointSize) + u' ' + wordForStyle(font.style);
}

inline QString describe(ClockMode mode)
{
    return mode == ClockMode::Alarm ? words::alarmMode : words::normalMode;
}

inline QString describe(bool on)
{
    return on ? words::yes : words::no;
}

inline QString describe(const QString& text)
{
    return text;
}

inline QString describe(const std::optional<int>& twips)
{
    return twips ? QString::number(*twips) : QStringLiteral("(none)");
}

// The first field in which b differs from a, as "name: "x" became "y""; empty when none does. The window position
// is compared only when asked, the date only when it can survive a save.
inline QString firstDifference(const Settings& a, const Settings& b, bool compareDate, bool comparePlace = false)
{
    const auto differs = [](const char* name, const QString& x, const QString& y) -> QString {
        return QString::fromLatin1(name) + QStringLiteral(": \"") + x + QStringLiteral("\" became \"") + y + u'"';
    };
#define TIDEWISP_COMPARE_FIELD(field)                                                                                  \
    if (a.field != b.field)                                                                                            \
        return differs(#field, describe(a.field), describe(b.field));
    if (comparePlace) {
        TIDEWISP_COMPARE_FIELD(topTwips)
        TIDEWISP_COMPARE_FIELD(leftTwips)
    }
    TIDEWISP_COMPARE_FIELD(colourIndex)
    TIDEWISP_COMPARE_FIELD(clockMode)
    TIDEWISP_COMPARE_FIELD(alarmHour)
    TIDEWISP_COMPARE_FIELD(alarmMinute)
    TIDEWISP_COMPARE_FIELD(alarmSecond)
    TIDEWISP_COMPARE_FIELD(alarmMessage)
    TIDEWISP_COMPARE_FIELD(alarmSound)
    TIDEWISP_COMPARE_FIELD(chimeEnabled)
    TIDEWISP_COMPARE_FIELD(chimeSound)
    TIDEWISP_COMPARE_FIELD(clockFont)
    TIDEWISP_COMPARE_FIELD(countdownFont)
    if (compareDate) {
        TIDEWISP_COMPARE_FIELD(alarmDate)
    }
#undef TIDEWISP_COMPARE_FIELD
    return {};
}

// Empty when a save and a load give back the settings decoded from `bytes`; otherwise what went wrong.
// A date that saving cuts by position may change once or twice, and must then stay as it is.
inline QString roundTripFault(const QByteArray& bytes)
{
    const Settings first = parseSettingsFile(bytes);
    const Settings second = saveAndLoad(first);
    const bool dateKept = dateSurvivesCutting(first.alarmDate);
    if (QString fault = firstDifference(first, second, dateKept); !fault.isEmpty())
        return fault;
    if (second.topTwips != first.topTwips.value_or(unplacedTwips) ||
        second.leftTwips != first.leftTwips.value_or(unplacedTwips))
        return QStringLiteral("the window position changed");
    if (!dateKept) {
        const Settings third = saveAndLoad(second);
        const Settings fourth = saveAndLoad(third);
        if (!dateSurvivesCutting(third.alarmDate) || fourth != third)
            return QStringLiteral("the date \"") + first.alarmDate + QStringLiteral("\" never settles: \"") +
                   third.alarmDate + QStringLiteral("\", then \"") + fourth.alarmDate + u'"';
    }
    return {};
}

} // namespace tidewisp::test
