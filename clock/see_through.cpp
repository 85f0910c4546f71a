#include "clock/see_through.h"

#include <QBackingStore>
#include <QWidget>

#include <cmath>
#include <vector>

namespace tidewisp {

namespace {

bool hasPlainPixels(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// The runs of one image row inside [left, right) whose pixels are not the key colour.
void keptRuns(const QRgb* line, int left, int right, QRgb key, std::vector<std::pair<int, int>>& runs)
{
    runs.clear();
    int x = left;
    while (x < right) {
        while (x < right && (line[x] | 0xff000000u) == key)
            ++x;
        const int start = x;
        while (x < right && (line[x] | 0xff000000u) != key)
            ++x;
        if (x > start)
            runs.emplace_back(start, x);
    }
}

} // namespace

QRect toDevicePixels(const QRect& logical, qreal ratio)
{
    if (ratio == 1)
        return logical;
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
    QImage image(windowSize * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(keyColor);
    QRect drawn(QPoint(0, 0), windowSize);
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
    const QImage image = hasPlainPixels(rendered) ? rendered : rendered.convertToFormat(QImage::Format_RGB32);
    const QRect scanned = area & image.rect();
    const QRgb key = keyColor.rgb() | 0xff000000u;

    // Rows with the same runs as the row above extend its rectangles downwards, so a glyph's straight strokes
    // become one rectangle each rather than one per pixel row: a smaller shape for the X server and for every
    // later region operation.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> bandRuns;
    std::vector<std::pair<int, int>> rowRuns;
    int bandTop = scanned.top();
    const auto closeBand = [&](int bottom) {
        for (const auto& [left, right] : bandRuns)
            rects.emplace_back(left, bandTop, right - left, bottom - bandTop);
    };
    for (int y = scanned.top(); y <= scanned.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        keptRuns(line, scanned.left(), scanned.right() + 1, key, rowRuns);
        if (rowRuns == bandRuns)
            continue;
        closeBand(y);
        bandRuns.swap(rowRuns);
        bandTop = y;
    }
    closeBand(scanned.bottom() + 1);

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

const QImage* paintedPixels(QWidget& window)
{
    QBackingStore* store = window.backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    const qreal ratio = window.devicePixelRatioF();
    if (!hasPlainPixels(*image) || image->width() < window.width() * ratio || image->height() < window.height() * ratio)
        return nullptr;
    return image;
}

} // namespace tidewisp
