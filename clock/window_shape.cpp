#include "clock/window_shape.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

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
    // Two pixels at a time through the key colour, which most of a row is.
    const uint64_t keyPair = uint64_t{key} << 32 | key;
    constexpr uint64_t alphaPair = 0xff000000ff000000u;
    while (x < right) {
        // The alpha byte is left out: a backing store of 32-bit pixels need not set it.
        while (x + 1 < right) {
            uint64_t pair;
            std::memcpy(&pair, line + x, sizeof pair);
            if ((pair | alphaPair) != keyPair)
                break;
            x += 2;
        }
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
    // The rows whose runs changed: only their bands can split or join.
    int firstChanged = -1;
    int lastChanged = -1;
    for (int y = scannedArea.top(); y <= scannedArea.bottom(); ++y) {
        scanRow(reinterpret_cast<const QRgb*>(plain.constScanLine(y)), left, right, key, scanned_);
        Row& row = rows_[static_cast<size_t>(y)];
        // Only the runs that reach the area, or touch its edges, can change; the rest of the row stays as it is.
        // Of those: the part left of the area, the area's own runs, the part right of it. A run that the area's
        // edge had cut in two, or that touches it, joins up again.
        const auto first =
            std::partition_point(row.begin(), row.end(), [left](const Run& run) { return run.right < left; });
        const auto last = std::partition_point(first, row.end(), [right](const Run& run) { return run.left <= right; });
        spliced_.clear();
        const auto append = [this](Run run) {
            if (!spliced_.empty() && spliced_.back().right == run.left)
                spliced_.back().right = run.right;
            else
                spliced_.push_back(run);
        };
        for (auto run = first; run != last; ++run)
            if (run->left < left)
                append({run->left, std::min(run->right, left)});
        for (const Run& run : scanned_)
            append(run);
        for (auto run = first; run != last; ++run)
            if (run->right > right)
                append({std::max(run->left, right), run->right});
        if (!std::equal(first, last, spliced_.begin(), spliced_.end())) {
            const auto at = row.erase(first, last);
            row.insert(at, spliced_.begin(), spliced_.end());
            if (firstChanged < 0)
                firstChanged = y;
            lastChanged = y;
        }
    }
    if (firstChanged < 0)
        return false;
    rebuildBands(firstChanged, lastChanged + 1);
    return true;
}

void WindowShape::rebuildBands(int top, int bottom)
{
    // Only the bands that held a changed row, or touch one, can split or merge; those above and below keep their
    // rectangles. The band of a row is found through its rectangles, which are sorted by band; rows without
    // runs have none, and need none, since rows without runs add nothing however they are banded.
    const auto bandHolding = [this](int row) -> std::optional<std::pair<int, int>> {
        auto after = std::upper_bound(rects_.begin(), rects_.end(), row,
                                      [](int y, const ShapeRect& rect) { return y < rect.y; });
        if (after == rects_.begin())
            return std::nullopt;
        const ShapeRect& rect = *std::prev(after);
        if (rect.y + rect.height <= row)
            return std::nullopt;
        return std::pair(int{rect.y}, rect.y + rect.height);
    };
    const int rowCount = static_cast<int>(rows_.size());
    int from = top;
    int to = bottom;
    for (const int row : {top - 1, top}) {
        if (const auto band = bandHolding(row))
            from = std::min(from, band->first);
    }
    for (const int row : {bottom - 1, bottom}) {
        if (row < rowCount) {
            if (const auto band = bandHolding(row))
                to = std::max(to, band->second);
        }
    }
    rebuilt_.clear();
    int bandTop = from;
    while (bandTop < to) {
        int bandBottom = bandTop + 1;
        const Row& runs = rows_[static_cast<size_t>(bandTop)];
        while (bandBottom < to && rows_[static_cast<size_t>(bandBottom)] == runs)
            ++bandBottom;
        for (const Run& run : runs)
            rebuilt_.push_back({static_cast<int16_t>(run.left), static_cast<int16_t>(bandTop),
                                static_cast<uint16_t>(run.right - run.left),
                                static_cast<uint16_t>(bandBottom - bandTop)});
        bandTop = bandBottom;
    }
    const auto byTop = [](const ShapeRect& rect, int y) { return rect.y < y; };
    const auto first = std::lower_bound(rects_.begin(), rects_.end(), from, byTop);
    const auto last = std::lower_bound(first, rects_.end(), to, byTop);
    const auto at = rects_.erase(first, last);
    rects_.insert(at, rebuilt_.begin(), rebuilt_.end());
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
