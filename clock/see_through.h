#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

class QWidget;

namespace tidewisp {

// The panel as the window shows it, drawn into an image of the window's size. Only the part inside the window
// is drawn (the panel is wider than the window; the other face is never seen), and of that only `area` when
// one is given; the rest stays key-coloured.
// At a device pixel ratio other than 1 the image holds device pixels; `area` stays in logical ones.
QImage renderPanel(QWidget& panel, QSize windowSize, const QColor& keyColor, const QRect& area = QRect(),
                   qreal ratio = 1);

// Logical to device pixels, every pixel the logical rectangle touches; device to logical, the same way round.
QRect toDevicePixels(const QRect& logical, qreal ratio);
QRegion toLogicalPixels(const QRegion& device, qreal ratio);

// The part of the window that stays: every pixel that is not exactly the key colour. With this as the window's
// shape the desktop shows through the panel with or without a compositor, and clicks there fall through.
QRegion seeThroughRegion(const QImage& rendered, const QColor& keyColor);
// The same for one area of the image only.
QRegion seeThroughRegion(const QImage& rendered, const QColor& keyColor, const QRect& area);

// The pixels the window itself last painted, in device pixels, when its backing store keeps them in an image of
// 32-bit pixels; null otherwise. Reading them spares drawing a changed text a second time just to
// find its shape.
const QImage* paintedPixels(QWidget& window);

} // namespace tidewisp
