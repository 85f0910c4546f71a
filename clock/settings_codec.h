#pragma once

#include "clock/settings.h"

#include <QPoint>

#include <QByteArray>
#include <QStringList>

#include <optional>

// The settings file position.www: 20 lines, CR LF, one value per line. Written as UTF-8;
// files written on a Japanese Windows system (code page 932) still load.

namespace tidewisp {

inline constexpr int settingsLineCount = 20;
// Far more than 20 lines can hold; a larger file is damaged and only its start is read.
inline constexpr qint64 maxSettingsFileBytes = 1 << 20;

// The 20 lines saved for these settings and this window position (twips).
QStringList settingsFileLines(const Settings& settings, QPoint placeTwips);
QByteArray encodeSettingsFile(const QStringList& lines);

// Lines 1 and 2: a non-negative number has a blank in the place of the sign; every number ends in a blank.
QString positionText(double twips);

// Line by line: a line that is valid UTF-8 is UTF-8, any other line code page 932. The line breaks are kept.
QString decodeSettingsText(const QByteArray& bytes);
QStringList splitSettingsLines(const QString& text);

// The settings a file holds, already normalised. A value the file lacks or that cannot be read holds its
// starting value (fonts: the defaults), so a short or damaged file loses only what is damaged.
Settings parseSettingsLines(const QStringList& lines);
Settings parseSettingsFile(const QByteArray& bytes);

// BASIC's Val: the number at the start of the text (after blanks), 0 when there is none.
double leadingNumber(const QString& text);

} // namespace tidewisp
