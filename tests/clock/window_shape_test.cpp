#include "clock/window_shape.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using namespace tidewisp;

namespace {

const QRgb key = qRgb(0, 0, 0x40);

// Every pixel that is not the key colour, one by one: what the shape must cover exactly.
QRegion keptPixels(const QImage& image)
{
    QRegion kept;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) != key)
                kept += QRect(x, y, 1, 1);
    return kept;
}

// Regions compare by their rectangles, and Qt's own arithmetic need not join bands: the same pixels is what counts.
bool samePixels(const QRegion& a, const QRegion& b)
{
    return a.xored(b).isEmpty();
}

// The X server takes y-x banded rectangles as its region as they come: every band's rectangles share their top
// and height, run left to right without touching, and lie below the band before; two bands that touch differ, or
// they would have been one.
QString bandingFault(std::span<const ShapeRect> rects)
{
    for (size_t i = 1; i < rects.size(); ++i) {
        const ShapeRect& a = rects[i - 1];
        const ShapeRect& b = rects[i];
        const bool sameBand = a.y == b.y;
        if (sameBand && (a.height != b.height || a.x + a.width >= b.x))
            return QStringLiteral("rectangles %1 and %2 share a band but overlap, touch or differ in height")
                .arg(i - 1)
                .arg(i);
        if (!sameBand && b.y < a.y + a.height)
            return QStringLiteral("rectangle %1 starts inside the band above").arg(i);
    }
    std::vector<std::vector<std::pair<int, int>>> bands;
    std::vector<std::pair<int, int>> tops; // top, bottom
    for (const ShapeRect& r : rects) {
        if (tops.empty() || tops.back().first != r.y) {
            tops.emplace_back(r.y, r.y + r.height);
            bands.emplace_back();
        }
        bands.back().emplace_back(r.x, r.x + r.width);
    }
    for (size_t i = 1; i < bands.size(); ++i)
        if (tops[i - 1].second == tops[i].first && bands[i - 1] == bands[i])
            return QStringLiteral("bands %1 and %2 touch with the same runs").arg(i - 1).arg(i);
    return QString();
}

QImage keyImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(key);
    return image;
}

// A face-like picture: an anti-aliased ring (runs that change on every row), a solid box (one rectangle), text
// without anti-aliasing, a pixel on the very edges.
QImage sampleFace(QSize size, int shift)
{
    QImage image = keyImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(QRect(4 + shift, 3, 20, 22));
    painter.fillRect(QRect(40, 5, 10, 10), Qt::red);
    QFont font;
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::green);
    painter.drawText(QRect(52, 2, 60, 26), Qt::AlignCenter, QString::number(10 + shift));
    painter.end();
    image.setPixel(0, 0, qRgb(1, 2, 3));
    image.setPixel(size.width() - 1, size.height() - 1, qRgb(1, 2, 3));
    return image;
}

} // namespace

class WindowShapeTest : public QObject
{
    Q_OBJECT
private slots:
    void aWholeScanCoversExactlyTheKeptPixels()
    {
        const QImage image = sampleFace(QSize(120, 30), 0);
        WindowShape shape;
        shape.reset(image.size());
        QVERIFY(shape.rescan(image, key, image.rect()));
        QVERIFY(samePixels(shape.region(), keptPixels(image)));
        QVERIFY2(bandingFault(shape.rects()).isEmpty(), qPrintable(bandingFault(shape.rects())));
        // A solid box alone is one rectangle, not ten rows of one: rows with the same runs are one band.
        QImage box = keyImage(QSize(30, 20));
        QPainter(&box).fillRect(QRect(4, 5, 10, 10), Qt::red);
        WindowShape boxShape;
        boxShape.reset(box.size());
        boxShape.rescan(box, key, box.rect());
        QVERIFY(std::ranges::equal(boxShape.rects(), std::vector<ShapeRect>{{4, 5, 10, 10}}));
        // The alpha byte is no part of the colour: a backing store need not set it.
        QImage noAlpha = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < noAlpha.height(); ++y)
            for (int x = 0; x < noAlpha.width(); ++x)
                noAlpha.setPixel(x, y, noAlpha.pixel(x, y) & 0x00ffffffu);
        WindowShape fromNoAlpha;
        fromNoAlpha.reset(image.size());
        fromNoAlpha.rescan(noAlpha, key, noAlpha.rect());
        QVERIFY(std::ranges::equal(fromNoAlpha.rects(), shape.rects()));
    }

    // A change rescans its own area only; the runs it cuts at the area's edges and the bands it splits or joins
    // must come out as a whole scan of the new picture would have them.
    void splicedAreas_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::newRow("the ring, cutting runs of the box's rows") << QRect(2, 0, 30, 30);
        QTest::newRow("inside a solid box: a run cut in three") << QRect(43, 7, 3, 3);
        QTest::newRow("a band's top and bottom rows") << QRect(0, 5, 120, 1);
        QTest::newRow("the text only") << QRect(52, 2, 60, 26);
        QTest::newRow("an edge pixel") << QRect(119, 29, 1, 1);
        QTest::newRow("past the image") << QRect(100, 20, 50, 50);
        QTest::newRow("the whole image") << QRect(0, 0, 120, 30);
    }
    void splicedAreas()
    {
        QFETCH(QRect, area);
        const QSize size(120, 30);
        for (const int shift : {0, 3, -2, 5}) {
            const QImage before = sampleFace(size, 0);
            QImage after = before;
            // The new picture differs from the old inside the area only.
            const QImage changed = sampleFace(size, shift);
            QPainter(&after).drawImage(area.topLeft(), changed, area);
            after.setPixel(qBound(0, area.center().x(), 119), qBound(0, area.center().y(), 29), qRgb(9, 9, 9));

            WindowShape shape;
            shape.reset(size);
            shape.rescan(before, key, QRect(QPoint(0, 0), size));
            const bool reported = shape.rescan(after, key, area);
            WindowShape whole;
            whole.reset(size);
            whole.rescan(after, key, QRect(QPoint(0, 0), size));
            QVERIFY(std::ranges::equal(shape.rects(), whole.rects()));
            QVERIFY(samePixels(shape.region(), keptPixels(after)));
            QCOMPARE(reported, !samePixels(keptPixels(after), keptPixels(before)));
        }
    }

    // A change can make its rows equal to the untouched rows above or below, and their bands must then join; or
    // part the rows of one band. Rows 0-9 and 10-19 start as two bands (runs [2, 6) and [2, 8)).
    void bandsJoinAndPartAtTheChangedRows_data()
    {
        QTest::addColumn<QRect>("cleared"); // painted over with the key colour
        QTest::addColumn<QRect>("inked");
        QTest::addColumn<std::vector<ShapeRect>>("expected");
        QTest::newRow("the lower rows join the band above")
            << QRect(6, 10, 2, 10) << QRect() << std::vector<ShapeRect>{{2, 0, 4, 20}};
        QTest::newRow("the upper rows join the band below")
            << QRect() << QRect(6, 0, 2, 10) << std::vector<ShapeRect>{{2, 0, 6, 20}};
        QTest::newRow("a band parts round a changed row")
            << QRect() << QRect(10, 4, 1, 1)
            << std::vector<ShapeRect>{{2, 0, 4, 4}, {2, 4, 4, 1}, {10, 4, 1, 1}, {2, 5, 4, 5}, {2, 10, 6, 10}};
    }
    void bandsJoinAndPartAtTheChangedRows()
    {
        QFETCH(QRect, cleared);
        QFETCH(QRect, inked);
        QFETCH(std::vector<ShapeRect>, expected);
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(key);
        QPainter(&image).fillRect(2, 0, 4, 10, Qt::white);
        QPainter(&image).fillRect(2, 10, 6, 10, Qt::white);
        WindowShape shape;
        shape.reset(image.size());
        shape.rescan(image, key, image.rect());
        QPainter painter(&image);
        if (!cleared.isEmpty())
            painter.fillRect(cleared, QColor::fromRgb(key));
        if (!inked.isEmpty())
            painter.fillRect(inked, Qt::white);
        painter.end();
        QVERIFY(shape.rescan(image, key, cleared | inked));
        QVERIFY(std::ranges::equal(shape.rects(), expected));
    }

    // Random pictures and random areas, the splice against a whole scan: catches a cut run not joined up again.
    void randomSplicesAgreeWithWholeScans()
    {
        QRandomGenerator random(20240501);
        const QSize size(40, 12);
        QImage image = keyImage(size);
        WindowShape shape;
        shape.reset(size);
        for (int round = 0; round < 300; ++round) {
            const QRect area(random.bounded(size.width()), random.bounded(size.height()), 1 + random.bounded(15),
                             1 + random.bounded(6));
            for (int y = area.top(); y <= std::min(area.bottom(), size.height() - 1); ++y)
                for (int x = area.left(); x <= std::min(area.right(), size.width() - 1); ++x)
                    image.setPixel(x, y, random.bounded(3) == 0 ? key : qRgb(255, 255, 255));
            shape.rescan(image, key, area);
            WindowShape whole;
            whole.reset(size);
            whole.rescan(image, key, image.rect());
            QVERIFY2(std::ranges::equal(shape.rects(), whole.rects()), qPrintable(QString::number(round)));
            QVERIFY2(bandingFault(shape.rects()).isEmpty(), qPrintable(bandingFault(shape.rects())));
        }
        QVERIFY(samePixels(shape.region(), keptPixels(image)));
    }

    void anUnchangedAreaReportsNoChange()
    {
        const QImage image = sampleFace(QSize(120, 30), 0);
        WindowShape shape;
        shape.reset(image.size());
        QVERIFY(shape.rescan(image, key, image.rect()));
        QVERIFY(!shape.rescan(image, key, QRect(2, 0, 30, 30)));
        // A fresh reset forgets the shape: the same picture is a change again.
        shape.reset(image.size());
        QVERIFY(shape.rects().empty());
        QVERIFY(shape.rescan(image, key, image.rect()));
    }
};

QTEST_MAIN(WindowShapeTest)
#include "window_shape_test.moc"
