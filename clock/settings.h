#pragma once

#include "clock/font_style.h"

#include <QString>

#include <optional>

namespace tidewisp {

// The two modes the file keeps as the words "normal" and "unnormal".
enum class ClockMode { Clock, Alarm };

// A face font as the user chose it; the family name is kept as written, even when it resolves to another font.
struct FaceFont {
    QString family;
    double pointSize = 0;
    BoldItalic style;
    // A style word from the file that names none of the four styles: written back as it was until the user
    // chooses a style (the font then renders in `style`).
    QString unknownStyleWord = {};
    friend bool operator==(const FaceFont&, const FaceFont&) = default;
};

namespace words {
inline const QString normalMode = QStringLiteral("normal");
inline const QString alarmMode = QStringLiteral("unnormal");
inline const QString yes = QStringLiteral("yes");
inline const QString no = QStringLiteral("no");
inline const QString noAlarmDate = QStringLiteral("Text2");
} // namespace words

// What the font dialog's reset button offers, and what a missing or damaged settings file falls back to.
namespace fontdefaults {
inline const QString clockName = QStringLiteral("ＭＳ Ｐゴシック");
inline constexpr double clockSize = 18;
inline constexpr BoldItalic clockStyle{true, false};
inline const QString countdownName = QStringLiteral("Arial Black");
inline constexpr double countdownSize = 12;
inline constexpr BoldItalic countdownStyle{false, false};
} // namespace fontdefaults

inline FaceFont defaultClockFont()
{
    return {fontdefaults::clockName, fontdefaults::clockSize, fontdefaults::clockStyle, QString()};
}

inline FaceFont defaultCountdownFont()
{
    return {fontdefaults::countdownName, fontdefaults::countdownSize, fontdefaults::countdownStyle, QString()};
}

// The word the file keeps for a face font's style.
inline QString storedStyleWord(const FaceFont& font)
{
    return font.unknownStyleWord.isEmpty() ? wordForStyle(font.style) : font.unknownStyleWord;
}

// Everything the user keeps between runs.
struct Settings {
    // Where the window was saved, in twips; none when the file does not say.
    std::optional<int> topTwips;
    std::optional<int> leftTwips;
    // Kept as the file holds it: an odd value must come back unchanged at the next save.
    QString colourIndex;
    ClockMode clockMode = ClockMode::Clock;
    // "2024/05/01", or the placeholder until an alarm date was ever stored.
    QString alarmDate = words::noAlarmDate;
    // As the dialog's lists show them: hour without a leading zero, minute and second with two digits.
    QString alarmHour;
    QString alarmMinute;
    QString alarmSecond;
    QString alarmMessage;
    QString alarmSound; // empty: beep
    bool chimeEnabled = false;
    QString chimeSound; // empty: beep
    FaceFont clockFont = defaultClockFont();
    FaceFont countdownFont = defaultCountdownFont();

    // hour ":" minute ":" second, as the alarm moment is read.
    QString alarmTimeText() const { return alarmHour + u':' + alarmMinute + u':' + alarmSecond; }

    friend bool operator==(const Settings&, const Settings&) = default;
};

} // namespace tidewisp
