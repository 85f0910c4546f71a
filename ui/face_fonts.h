#pragma once

#include <QFont>
#include <QString>

namespace tidewisp {

// The clock's texts name their fonts as the design and the settings file do, by Windows names ("ＭＳ Ｐゴシック",
// "Arial Black"). They are drawn in the installed family that stands for the name: the name itself where it is
// installed, else the first installed look-alike. Asking for an installed family spares the font system its search
// for a name it lacks, which costs every start. The names themselves are kept as they are wherever they are stored
// or shown.
QString drawnFamily(const QString& family);

// QFont(family, pointSize), drawn in drawnFamily(family).
QFont namedFont(const QString& family, int pointSize = -1);

} // namespace tidewisp
