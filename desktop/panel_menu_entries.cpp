/*
 * Holds the menu's one fixed list of choices with their captions, built once on first use. The
 * caption list keeps the same order, so an index into it maps back to its choice.
 */
#include "desktop/panel_menu_entries.h"

namespace tidewisp {

const QList<PanelMenuEntry>& panelMenuEntries()
{
    static const QList<PanelMenuEntry> entries{
        {PanelChoice::ShowClock, QStringLiteral("パネル表示")},
        {PanelChoice::Settings, QStringLiteral("詳細設定")},
        {PanelChoice::About, QStringLiteral("アプリ情報")},
        {PanelChoice::Help, QStringLiteral("ヘルプドキュメント")},
        {PanelChoice::Quit, QStringLiteral("閉じる")},
    };
    return entries;
}

QStringList panelMenuCaptions()
{
    QStringList captions;
    for (const PanelMenuEntry& entry : panelMenuEntries())
        captions << entry.caption;
    return captions;
}

} // namespace tidewisp
