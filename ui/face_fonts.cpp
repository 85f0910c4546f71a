#include "ui/face_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tidewisp {

namespace {

QStringList lookAlikesOf(const QString& family)
{
    const auto is = [&family](const char16_t* name) {
        return family.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0;
    };
    if (is(u"ＭＳ Ｐゴシック") || is(u"MS PGothic") || is(u"ＭＳ ゴシック") || is(u"MS Gothic") || is(u"MS UI Gothic"))
        return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")};
    if (is(u"Arial Black"))
        return {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    if (is(u"Arial"))
        return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    return {};
}

} // namespace

QString drawnFamily(const QString& family)
{
    const QStringList lookAlikes = lookAlikesOf(family);
    // Any other name goes to the font system as it is, without a look at the installed families.
    if (lookAlikes.isEmpty())
        return family;
    // Read once, as Qt reads the installed fonts once: a font installed while the clock runs is seen by neither.
    static const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return family;
    for (const QString& lookAlike : lookAlikes) {
        if (installed.contains(lookAlike, Qt::CaseInsensitive))
            return lookAlike;
    }
    return family;
}

QFont namedFont(const QString& family, int pointSize)
{
    return QFont(drawnFamily(family), pointSize);
}

} // namespace tidewisp
