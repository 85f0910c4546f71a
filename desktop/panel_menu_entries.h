#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tidewisp {

// What the user can ask of the clock while it is in the tray.
enum class PanelChoice { ShowClock, Settings, About, Help, Quit };

struct PanelMenuEntry {
    PanelChoice choice;
    QString caption;
};

// The panel menu's entries, top to bottom. Our own panel menu window and the menu a StatusNotifier desktop draws for
// the icon are both made from this one list, so the two can never offer different things.
const QList<PanelMenuEntry>& panelMenuEntries();
QStringList panelMenuCaptions();

} // namespace tidewisp
