/*
 * Registers Qt font substitutions so that the Japanese Gothic family names fall back to installed
 * Gothic families. Arial Black and Arial fall back to sans families, and each list is tried in the
 * order given.
 */
#include "clock/face_fonts.h"

#include <QFont>
#include <QStringList>

namespace tidewisp {

void registerFontSubstitutes()
{
    const QStringList gothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                             QStringLiteral("Noto Sans CJK JP")};
    // The full-width and ASCII spellings are separate family names, so each one gets its own
    // entry.
    for (const char16_t* name : {u"ＭＳ Ｐゴシック", u"MS PGothic", u"ＭＳ ゴシック", u"MS Gothic", u"MS UI Gothic"})
        QFont::insertSubstitutions(QString::fromUtf16(name), gothic);
    QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

} // namespace tidewisp
