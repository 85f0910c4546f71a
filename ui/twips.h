#pragma once

#include <QRect>

#include <cmath>

namespace tidewisp {

// Layouts are given in twips; one logical pixel is 15 twips.
inline constexpr int twipsPerPixel = 15;

constexpr int px(double twips)
{
    return static_cast<int>(twips >= 0 ? twips / twipsPerPixel + 0.5 : twips / twipsPerPixel - 0.5);
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace tidewisp
