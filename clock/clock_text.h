#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Time and date texts are always in the Japanese form (9:05:07, 2024/05/01), whatever the user's locale:
// the chime, the countdown and the settings file depend on that form.

namespace tidewisp {

QString timeText(const QTime& time);
QString dateText(const QDate& date);
QString weekdayWord(const QDate& date);
// The date line of both faces: "2024/05/01 Wed".
QString dateLine(const QDate& date);
// True for a time text at a full or half hour ("10:00:00", "9:30:00").
bool isChimeTime(const QString& timeText);

inline const QString makerName = QStringLiteral("Quillora");
inline const QString programTitle = QStringLiteral("Tidewisp");

} // namespace tidewisp
