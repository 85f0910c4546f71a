#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <span>
#include <vector>

namespace tidewisp {

// True for an image of plain 32-bit pixels, which can be read a line at a time as QRgb without converting it.
bool hasPlainPixels(const QImage& image);

// One rectangle of a window shape as the X server takes it (the layout of xcb_rectangle_t).
struct ShapeRect {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    friend bool operator==(const ShapeRect&, const ShapeRect&) = default;
};

// The see-through window's shape in device pixels: every pixel that is not exactly the key colour. It is kept as
// the runs of kept pixels of each row, so a change scans only the changed area and splices its runs in, and as the
// rectangles the X server wants, in y-x bands (rows with the same runs become one band), ready to send as they are.
// The bands are the server's own canonical form: it keeps exactly these rectangles, with nothing to sort or merge.
class WindowShape
{
public:
    // Nothing kept, for a window of this many device pixels.
    void reset(QSize deviceSize);
    QSize size() const { return size_; }

    // Scans `area` of the painted pixels (device pixels, the window's top left at 0,0) again. True when the shape
    // changed.
    bool rescan(const QImage& pixels, QRgb keyColour, const QRect& area);

    std::span<const ShapeRect> rects() const { return rects_; }
    // The same as a region, for platforms that take Qt's mask.
    QRegion region() const;

private:
    struct Run {
        int left = 0;
        int right = 0; // one past the last kept pixel
        friend bool operator==(const Run&, const Run&) = default;
    };
    using Row = std::vector<Run>;

    static void scanRow(const QRgb* line, int left, int right, QRgb key, Row& runs);
    // The bands again for rows [top, bottom) changed.
    void rebuildBands(int top, int bottom);

    QSize size_;
    std::vector<Row> rows_;
    std::vector<ShapeRect> rects_;
    Row scanned_;
    Row spliced_;
    std::vector<ShapeRect> rebuilt_;
};

} // namespace tidewisp
