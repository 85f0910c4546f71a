#pragma once

#include <QPoint>

namespace tidewisp {

// The panel menu's client area and how far above the screen's bottom edge it keeps, so that it clears a
// taskbar there. All in twips.
inline constexpr int panelMenuWidthTwips = 2040;
inline constexpr int panelMenuHeightTwips = 2055;
inline constexpr int panelMenuBottomClearanceTwips = 380;

// Top left corner of the panel menu, in twips from the screen's own top left corner: flush with the right
// edge, just above the bottom.
QPoint panelMenuTopLeftTwips(int screenWidthTwips, int screenHeightTwips);

} // namespace tidewisp
