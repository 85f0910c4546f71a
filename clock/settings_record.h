#pragma once

#include <QString>

namespace tidewisp {

// All user settings, as the dialogs show and take them. Owned by Form1; other windows edit it in place.
struct SettingsRecord {
    QString colorIndex;
    QString clockMode = QStringLiteral("normal");
    QString alarmDate = QStringLiteral("Text2"); // placeholder until an alarm date was ever stored
    QString alarmHour;
    QString alarmMinute;
    QString alarmSecond;
    QString alarmMessage;
    QString alarmSound;
    QString chimeEnabled;
    QString chimeSound;
    QString clockFontName;
    QString countdownFontName;
    QString clockFontSize;
    QString countdownFontSize;
    QString clockFontStyle;
    QString countdownFontStyle;

    // Not saved.
    QString alarmTimeText;
    QString startupDone = QStringLiteral("no");

    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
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
inline const QString clockSize = QStringLiteral("18");
inline const QString clockStyle = QStringLiteral("太字");
inline const QString countdownName = QStringLiteral("Arial Black");
inline const QString countdownSize = QStringLiteral("12");
inline const QString countdownStyle = QStringLiteral("標準");
} // namespace fontdefaults

} // namespace tidewisp
