#include "clock/window_shape.h"

#include <algorithm>

namespace tidewisp {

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

void WindowShape::reset(QSize deviceSize)
{
    size_ = deviceSize;
    rows_.assign(static_cast<size_t>(std::max(0, deviceSize.height())), Row());
    rects_.clear();
}

void WindowShape::scanRow(const QRgb* line, int left, int right, QRgb key, Row& runs)
{
    runs.clear();
    int x = left;
    while (x < right) {
        // The alpha byte is left out: a backing store of 32-bit pixels need not set it.
        while (x < right && (line[x] | 0xff000000u) == key)
            ++x;
        const int start = x;
        while (x < right && (line[x] | 0xff000000u) != key)
            ++x;
        if (x > start)
            runs.push_back({start, x});
    }
}

bool WindowShape::rescan(const QImage& pixels, QRgb keyColour, const QRect& area)
{
    const QImage plain = hasPlainPixels(pixels) ? pixels : pixels.convertToFormat(QImage::Format_RGB32);
    const QRect scannedArea = area & QRect(QPoint(0, 0), size_) & plain.rect();
    if (scannedArea.isEmpty())
        return false;
    const QRgb key = keyColour | 0xff000000u;
    const int left = scannedArea.left();
    const int right = scannedArea.right() + 1;
    bool changed = false;
    for (int y = scannedArea.top(); y <= scannedArea.bottom(); ++y) {
        scanRow(reinterpret_cast<const QRgb*>(plain.constScanLine(y)), left, right, key, scanned_);
        Row& row = rows_[static_cast<size_t>(y)];
        // The row's runs left of the area, cut at its edge; the area's own; those right of it, cut likewise. A
        // run that the area's edge had cut in two joins up again.
        spliced_.clear();
        const auto append = [this](Run run) {
            if (!spliced_.empty() && spliced_.back().right == run.left)
                spliced_.back().right = run.right;
            else
                spliced_.push_back(run);
        };
        for (const Run& run : row)
            if (run.left < left)
                append({run.left, std::min(run.right, left)});
        for (const Run& run : scanned_)
            append(run);
        for (const Run& run : row)
            if (run.right > right)
                append({std::max(run.left, right), run.right});
        if (spliced_ != row) {
            row.swap(spliced_);
            changed = true;
        }
    }
    if (changed)
        rebuildBands();
    return changed;
}

void WindowShape::rebuildBands()
{
    // A few dozen rows of a few dozen runs each: building the bands afresh costs less than splicing them.
    rects_.clear();
    size_t top = 0;
    while (top < rows_.size()) {
        size_t bottom = top + 1;
        while (bottom < rows_.size() && rows_[bottom] == rows_[top])
            ++bottom;
        for (const Run& run : rows_[top])
            rects_.push_back({static_cast<int16_t>(run.left), static_cast<int16_t>(top),
                              static_cast<uint16_t>(run.right - run.left), static_cast<uint16_t>(bottom - top)});
        top = bottom;
    }
}

QRegion WindowShape::region() const
{
    std::vector<QRect> rects;
    rects.reserve(rects_.size());
    for (const ShapeRect& r : rects_)
        rects.emplace_back(r.x, r.y, r.width, r.height);
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

} // namespace tidewisp
