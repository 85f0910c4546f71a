#pragma once

#include <QString>
#include <QUrl>

namespace tidewisp {

// Where users get help from us. The About window shows these and its buttons open them.
inline const QString supportSiteAddress = QStringLiteral("https://tidewisp.quillora.example/");
inline const QString supportMailAddress = QStringLiteral("support@quillora.example");

inline QUrl supportPageUrl()
{
    return QUrl(supportSiteAddress + QStringLiteral("index.htm"));
}

inline QUrl supportMailUrl()
{
    return QUrl(QStringLiteral("mailto:") + supportMailAddress);
}

} // namespace tidewisp
