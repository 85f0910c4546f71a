/*
 * Computes the menu's corner; a screen 19200 twips wide gives x = 17160.
 */
#include "desktop/panel_menu_placement.h"

namespace tidewisp {

QPoint panelMenuTopLeftTwips(int screenWidthTwips, int screenHeightTwips)
{
    return QPoint(screenWidthTwips - panelMenuWidthTwips,
                  screenHeightTwips - panelMenuHeightTwips - panelMenuBottomClearanceTwips);
}

} // namespace tidewisp
