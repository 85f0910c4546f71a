#pragma once

#include <QString>
#include <QUrl>

namespace wardpage {

// The same address the clock's About window opens; written out here again because Wardpage shares nothing.
inline QUrl supportPageUrl()
{
    return QUrl(QStringLiteral("https://tidewisp.quillora.example/") + QStringLiteral("index.htm"));
}

} // namespace wardpage
