#pragma once

#include "desktop/panel_menu_entries.h"

#include <QList>
#include <QWidget>

class QFocusEvent;
class QTimer;

namespace tidewisp {

class MenuEntry;
class MenuTitle;
class Platform;

// The panel menu that the tray icon's right button opens at the lower right of the screen. It closes after
// any choice, when its title is clicked, when it stops being active, and at the latest 9 seconds after opening.
class PanelMenu : public QWidget
{
    Q_OBJECT
public:
    explicit PanelMenu(Platform& platform, QWidget* parent = nullptr);

    static constexpr int autoCloseMs = 9000;

signals:
    // Every choice but help, which the menu opens itself. Quit is asked on the press itself; the quit question may be
    // answered inside this emission, and the menu outlives it.
    void chosen(PanelChoice choice);

protected:
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    MenuEntry* addEntry(const PanelMenuEntry& entry, int topTwips);
    void highlight(const MenuEntry* entry);

    void choose(PanelChoice choice);
    void openHelp();
    void askToQuit();
    void closeWithoutAsking();
    void closeFromTitle();
    void closeUnlessAsking();

    Platform& platform_;
    MenuTitle* titleStrip_ = nullptr;
    QList<MenuEntry*> entries_; // top to bottom
    MenuEntry* quitEntry_ = nullptr;
    QTimer* autoCloseTimer_ = nullptr;
    // While a box of ours waits for an answer, the menu must outlive it: closing waits for the handler's end.
    bool askingUser_ = false;
};

} // namespace tidewisp
