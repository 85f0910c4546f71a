#include "clock/see_through.h"

#include <QWidget>

namespace tidewisp {

QImage renderPanel(QWidget& panel, QSize windowSize, const QColor& keyColor)
{
    QImage image(windowSize, QImage::Format_RGB32);
    image.fill(keyColor);
    panel.render(&image, panel.pos(), QRegion(panel.rect()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QRegion seeThroughRegion(const QImage& rendered, const QColor& keyColor)
{
    const QImage image = rendered.convertToFormat(QImage::Format_RGB32);
    const QRgb key = keyColor.rgb() | 0xff000000u;
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && (line[x] | 0xff000000u) == key)
                ++x;
            const int start = x;
            while (x < image.width() && (line[x] | 0xff000000u) != key)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

} // namespace tidewisp
