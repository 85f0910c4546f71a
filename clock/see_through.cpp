/*
 * Turns the clock panel into a window shape. The panel is drawn onto a key-coloured image, or the
 * pixels the window already painted are taken from its backing store. Every pixel not exactly the
 * key colour joins the region. The pixel-ratio helpers round outward, so a rectangle converted
 * either way covers every pixel it touches.
 */
#include "clock/see_through.h"

#include "clock/window_shape.h"

#include <QBackingStore>
#include <QWidget>

#include <cmath>
#include <vector>

namespace tidewisp {

QRect toDevicePixels(const QRect& logical, qreal ratio)
{
    // A ratio of exactly 1 returns the input untouched, with no rounding.
    if (ratio == 1)
        return logical;
    // At ratio 1.5 a logical rectangle at x 1, width 1, gives left floor(1.5) = 1 and right
    // ceil(3) = 3, so two device pixels.
    const int left = static_cast<int>(std::floor(logical.x() * ratio));
    const int top = static_cast<int>(std::floor(logical.y() * ratio));
    const int right = static_cast<int>(std::ceil((logical.x() + logical.width()) * ratio));
    const int bottom = static_cast<int>(std::ceil((logical.y() + logical.height()) * ratio));
    return QRect(left, top, right - left, bottom - top);
}

QRegion toLogicalPixels(const QRegion& device, qreal ratio)
{
    if (ratio == 1)
        return device;
    std::vector<QRect> rects;
    for (const QRect& r : device) {
        // At ratio 2 a device rectangle at x 3, width 1, becomes logical x 1, width 1, since the
        // half-covered logical pixel counts.
        const int left = static_cast<int>(std::floor(r.x() / ratio));
        const int top = static_cast<int>(std::floor(r.y() / ratio));
        const int right = static_cast<int>(std::ceil((r.x() + r.width()) / ratio));
        const int bottom = static_cast<int>(std::ceil((r.y() + r.height()) / ratio));
        rects.emplace_back(left, top, right - left, bottom - top);
    }
    QRegion region;
    for (const QRect& r : rects)
        region += r;
    return region;
}

QImage renderPanel(QWidget& panel, QSize windowSize, const QColor& keyColor, const QRect& area, qreal ratio)
{
    // The image is sized in device pixels (200×100 at ratio 1.5 gives 300×150). The ratio set on
    // it lets the panel paint in logical coordinates.
    QImage image(windowSize * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(keyColor);
    QRect drawn(QPoint(0, 0), windowSize);
    // An invalid area, as the default QRect() is, means the whole window.
    if (area.isValid())
        drawn &= area;
    // In the panel's own coordinates: the panel sits at a negative offset inside the window.
    const QRegion source = QRegion(panel.rect()) & drawn.translated(-panel.pos());
    // render() puts the top left corner of the source's bounding rectangle at the target offset.
    if (!source.isEmpty())
        panel.render(&image, panel.pos() + source.boundingRect().topLeft(), source,
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QRegion seeThroughRegion(const QImage& rendered, const QColor& keyColor)
{
    return seeThroughRegion(rendered, keyColor, rendered.rect());
}

QRegion seeThroughRegion(const QImage& rendered, const QColor& keyColor, const QRect& area)
{
    WindowShape shape;
    shape.reset(rendered.size());
    shape.rescan(rendered, keyColor.rgb(), area);
    return shape.region();
}

const QImage* paintedPixels(QWidget& window)
{
    QBackingStore* store = window.backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // Only a store that paints into an image can be read as pixels; any other device gives null.
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    const qreal ratio = window.devicePixelRatioF();
    // A buffer smaller than the window in device pixels would leave part of the window out of the
    // shape, so it is refused.
    if (!hasPlainPixels(*image) || image->width() < window.width() * ratio || image->height() < window.height() * ratio)
        return nullptr;
    return image;
}

} // namespace tidewisp
