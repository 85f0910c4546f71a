/*
 * Converts between the Japanese style words kept in settings and bold/italic flags, and between
 * font-size text and numbers.
 */
#include "clock/font_style.h"

namespace tidewisp {

namespace {
const QString regular = QStringLiteral("標準");
const QString italic = QStringLiteral("斜体");
const QString bold = QStringLiteral("太字");
const QString boldItalic = QStringLiteral("太字・斜体");
} // namespace

// Only an exact word matches, so unknown or padded words yield none.
std::optional<BoldItalic> styleFromWord(const QString& word)
{
    if (word == bold)
        return BoldItalic{true, false};
    if (word == italic)
        return BoldItalic{false, true};
    if (word == boldItalic)
        return BoldItalic{true, true};
    if (word == regular)
        return BoldItalic{false, false};
    return std::nullopt;
}

// Every flag pair maps to one of the four words that styleFromWord accepts, so styles round-trip.
QString wordForStyle(BoldItalic style)
{
    if (style.bold)
        return style.italic ? boldItalic : bold;
    return style.italic ? italic : regular;
}

std::optional<double> fontSizeFromText(const QString& text)
{
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    // The check !(size > 0) also rejects NaN. Sizes are kept in (0, 255], so " 12 " gives 12 while
    // "0" and "300" give none.
    if (!ok || !(size > 0) || size > 255)
        return std::nullopt;
    return size;
}

QString fontSizeText(double size)
{
    // Six significant digits are used, so 12 gives "12" and 10.5 gives "10.5".
    return QString::number(size, 'g', 6);
}

} // namespace tidewisp
