/*
 * Maps each of the ten digit indexes to a colour and the index after it, and works out the index
 * to restore from a saved line. Each row's next index is the following row's index, and "0" wraps
 * back to "1".
 */
#include "clock/color_cycle.h"

#include "clock/settings_codec.h"

#include <array>
#include <cmath>

namespace tidewisp {

namespace {
struct Row {
    char16_t index;
    Rgb color;
    char16_t next;
};

// Checked in this order: red, white, blue, green, black, yellow, orange, cyan, magenta, grey.
constexpr std::array<Row, 10> table{{
    {u'1', {255, 0, 0}, u'2'},
    {u'2', {255, 255, 255}, u'3'},
    {u'3', {0, 0, 255}, u'4'},
    {u'4', {0, 255, 0}, u'5'},
    {u'5', {0, 0, 0}, u'6'},
    {u'6', {255, 255, 0}, u'7'},
    {u'7', {255, 128, 0}, u'8'},
    {u'8', {0, 255, 255}, u'9'},
    {u'9', {255, 0, 255}, u'0'},
    {u'0', {128, 128, 128}, u'1'},
}};
} // namespace

std::optional<ColorStep> colorStepFor(const QString& colorIndex)
{
    // The match is exact on a one-character string, so text such as "01" or "1 " finds no row and
    // yields none.
    for (const Row& row : table) {
        if (colorIndex == QString(QChar(row.index)))
            return ColorStep{row.color, QString(QChar(row.next))};
    }
    return std::nullopt;
}

QString colorIndexBeforeRestore(const QString& savedLine)
{
    const double before = leadingNumber(savedLine) - 1;
    // A line whose number is below 1, such as "0", gives -1 here and so index "9".
    if (before < 0)
        return QStringLiteral("9");
    // Whole numbers print without a fraction, so a line starting with 3 gives "2". A fraction such
    // as 2.5 prints as "2.5", which colorStepFor matches to no row.
    if (before == std::floor(before) && before < 1e15)
        return QString::number(static_cast<qint64>(before));
    return QString::number(before, 'g', 15);
}

} // namespace tidewisp
