#include "ui/digit_text.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tidewisp {

namespace {

// How many text shapes are kept laid out.
constexpr size_t keptLayouts = 4;
// Room round a glyph's outline for what hinting and rasterising add at the edges, in pixels.
constexpr int inkMargin = 2;
// The largest glyph, in device pixels, that the raster engine draws from its glyph cache.
constexpr qreal maxCachedGlyphSize = 64;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString shapeOf(const QString& text)
{
    QString shape = text;
    for (QChar& c : shape) {
        if (isDigit(c))
            c = u'0';
    }
    return shape;
}

// The shape with its digits filled from `digits`, one after the other, over and over.
QString filled(const QString& shape, const QString& digits)
{
    QString text = shape;
    qsizetype next = 0;
    for (QChar& c : text) {
        if (isDigit(c))
            c = digits[next++ % digits.size()];
    }
    return text;
}

// One line of text laid out as QPainter::drawText lays out a label's line: left to right, trailing blanks kept,
// no wrapping.
struct Line {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    qreal height = 0;
    qreal advance = 0;
};

std::optional<Line> layOutLine(const QString& text, const QFont& font, const QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return std::nullopt;
    }
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    const bool moreLines = layout.createLine().isValid();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (moreLines || runs.size() != 1)
        return std::nullopt;
    Line laid;
    laid.font = runs.front().rawFont();
    laid.glyphs = runs.front().glyphIndexes();
    laid.positions = runs.front().positions();
    laid.height = line.ascent() + line.descent();
    laid.advance = line.horizontalAdvance();
    return laid;
}

// Each character one glyph of its own, the one the font maps it to, placed one advance after the one before: the
// glyphs then neither change nor move with the digits round them.
bool placedOneByOne(const QString& text, const Line& line)
{
    if (!line.font.isValid() || line.glyphs.size() != text.size())
        return false;
    const QList<quint32> mapped = line.font.glyphIndexesForString(text);
    const QList<QPointF> advances = line.font.advancesForGlyphIndexes(line.glyphs);
    if (mapped != line.glyphs || advances.size() != line.glyphs.size())
        return false;
    for (qsizetype i = 0; i + 1 < line.positions.size(); ++i) {
        if (line.glyphs[i] == 0 || line.positions[i + 1] != line.positions[i] + advances[i])
            return false;
    }
    return true;
}

// Every pair of digits side by side, to find kerning between any two.
QString digitPairs()
{
    QString pairs;
    for (char first = '0'; first <= '9'; ++first) {
        for (char second = '0'; second <= '9'; ++second)
            pairs += QLatin1Char(first) + QLatin1Char(second);
    }
    return pairs;
}

} // namespace

std::optional<QRegion> DigitText::showText(const QString& text)
{
    const QString before = QLabel::text();
    if (text == before)
        return QRegion();
    const std::optional<Look> look = lookNow(text);
    if (!look || look->shape != shapeOf(before)) {
        drop();
        setText(text);
        return std::nullopt;
    }
    const auto kept = std::find_if(layouts_.begin(), layouts_.end(), [&](const Layout& l) { return l.look == *look; });
    if (kept != layouts_.begin() && kept != layouts_.end())
        std::rotate(layouts_.begin(), kept, kept + 1);
    if (kept == layouts_.end()) {
        std::optional<Layout> made = layOut(*look);
        if (made && !paintsAsLabel(*made))
            made.reset();
        // A look that failed is kept too, so that it is not tried again every second.
        if (!made) {
            made.emplace();
            made->look = *look;
        }
        layouts_.insert(layouts_.begin(), std::move(*made));
        if (layouts_.size() > keptLayouts)
            layouts_.pop_back();
    }
    const Layout& layout = layouts_.front();
    if (!layout.usable()) {
        drop();
        setText(text);
        return std::nullopt;
    }

    // The first change after the label painted the text itself paints every digit: the label's picture is the
    // glyphs' only as far as the probe showed.
    const bool everyDigit = glyphText_ != before;
    QRegion changed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (everyDigit || text[i] != before[i])
            changed += layout.cells[static_cast<size_t>(i)];
    }
    glyphs_ = layout.glyphs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigit(text[i]))
            glyphs_[static_cast<size_t>(i)] = layout.digitGlyphs[static_cast<size_t>(text[i].unicode() - u'0')];
    }
    glyphText_ = text;
    setTextQuietly(text);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update(changed);
    return changed;
}

bool DigitText::paintsGlyphs() const
{
    return paintsGlyphs(backdrop());
}

bool DigitText::paintsGlyphs(const std::optional<QColor>& background) const
{
    if (layouts_.empty() || !layouts_.front().usable() || QLabel::text() != glyphText_)
        return false;
    const Look& laidOut = layouts_.front().look;
    if (lookHolds(laidOut, background))
        return true;
    return currentLook(glyphText_) == laidOut;
}

bool DigitText::lookHolds(const Look& look, const std::optional<QColor>& background) const
{
    // What has no event of its own is asked again; the rest has not changed since the look was last worked out.
    return lookHolds_ && plainLine() && static_cast<int>(alignment()) == look.alignment &&
           devicePixelRatioF() == look.ratio && background == look.background;
}

std::optional<DigitText::Look> DigitText::lookNow(const QString& text)
{
    // Within one shape the text's own checks come out the same: only its digits differ.
    if (!layouts_.empty() && shapeOf(text) == layouts_.front().look.shape &&
        lookHolds(layouts_.front().look, backdrop()))
        return layouts_.front().look;
    std::optional<Look> look = currentLook(text);
    lookHolds_ = look.has_value();
    return look;
}

QSize DigitText::sizeHint() const
{
    const QString shape = shapeOf(text());
    const QFont shown = font();
    const QMargins margins = contentsMargins();
    const int dpi = logicalDpiY();
    const auto same = [&](const Measure& m) {
        return m.shape == shape && m.font == shown && m.margins == margins && m.indent == indent() && m.dpi == dpi;
    };
    // A measure is taken over only for a shape whose glyphs were found to sit one by one in this font, each digit
    // as wide as any other: its texts measure the same whatever their digits.
    const bool digitsAlike = plainLine() && std::any_of(layouts_.begin(), layouts_.end(), [&](const Layout& layout) {
                                 return layout.usable() && layout.look.shape == shape && layout.look.font == shown;
                             });
    const auto known = std::find_if(measures_.begin(), measures_.end(), same);
    if (known != measures_.end() && digitsAlike)
        return known->size;
    const QSize size = QLabel::sizeHint();
    // Kept whether or not the shape has been checked yet: its first text is measured before it is laid out.
    if (known != measures_.end())
        measures_.erase(known);
    measures_.insert(measures_.begin(), Measure{shape, shown, margins, indent(), dpi, size});
    if (measures_.size() > keptLayouts)
        measures_.pop_back();
    return size;
}

bool DigitText::event(QEvent* event)
{
    // Any event but a paint may come with a new font, palette, size, style or screen.
    if (event->type() != QEvent::Paint)
        lookHolds_ = false;
    return FaceLabel::event(event);
}

void DigitText::paintEvent(QPaintEvent* event)
{
    const Layout* layout = nullptr;
    const std::vector<quint32>* glyphs = nullptr;
    const std::optional<QColor> background = backdrop();
    if (probe_) {
        layout = probe_->layout;
        glyphs = &probe_->glyphs;
    } else if (paintsGlyphs(background)) {
        layout = &layouts_.front();
        glyphs = &glyphs_;
    }
    if (probe_ || testAttribute(Qt::WA_OpaquePaintEvent)) {
        // Nothing under this label is painted first: its background is its own to paint.
        if (!background) {
            drop();
            update();
            return;
        }
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& area : event->region())
            painter.fillRect(area, *background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (layout) {
            paintGlyphs(painter, event->region(), *layout, *glyphs);
            return;
        }
    }
    // The painter above has ended: QLabel opens its own.
    QLabel::paintEvent(event);
}

bool DigitText::plainLine() const
{
    return isEnabled() && margin() == 0 && indent() <= 0 && frameWidth() == 0 && !wordWrap() &&
           textFormat() != Qt::RichText && textFormat() != Qt::MarkdownText &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
           !(alignment() & (Qt::AlignJustify | Qt::AlignBaseline));
}

std::optional<DigitText::Look> DigitText::currentLook(const QString& text) const
{
    // Only a plain one-line text, laid out in this label's whole area, as QLabel lays it out then.
    if (text.isEmpty() || !plainLine() || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text)) ||
        text.isRightToLeft())
        return std::nullopt;
    // A leading blank would move a right-aligned text by its width; mnemonics, tabs and line breaks lay out apart.
    if (text.front().isSpace())
        return std::nullopt;
    for (const QChar c : text) {
        if (c == u'&' || c == u'\t' || c == u'\n' || c == QChar::LineSeparator)
            return std::nullopt;
    }
    const qreal ratio = devicePixelRatioF();
    // At a fractional ratio a cell's edge cuts pixels in two, painted once for the background and once for the
    // glyph.
    if (ratio != std::round(ratio))
        return std::nullopt;
    const QBrush brush = palette().brush(foregroundRole());
    const std::optional<QColor> background = backdrop();
    if (brush.style() != Qt::SolidPattern || !background)
        return std::nullopt;
    return Look{shapeOf(text), font(),     brush.color(), contentsRect(), static_cast<int>(alignment()),
                ratio,         *background};
}

std::optional<QColor> DigitText::backdrop() const
{
    // A sibling under this label would be painted over.
    if (const QWidget* parent = parentWidget()) {
        for (const QObject* child : parent->children()) {
            if (child == this)
                break;
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (sibling && !sibling->isWindow() && !sibling->isHidden() && sibling->geometry().intersects(geometry()))
                return std::nullopt;
        }
    }
    for (const QWidget* widget = this; widget; widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_StyleSheet))
            return std::nullopt;
        const bool window = widget->isWindow();
        // A widget of a class of its own between here and the window may paint more than a background.
        if (widget != this && !window && widget->metaObject() != &QWidget::staticMetaObject)
            return std::nullopt;
        if (window && !widget->autoFillBackground() && widget->testAttribute(Qt::WA_TranslucentBackground))
            return QColor(Qt::transparent);
        if (widget->autoFillBackground() || window) {
            const QBrush brush = widget->palette().brush(widget->backgroundRole());
            if (brush.style() != Qt::SolidPattern || !brush.isOpaque())
                return std::nullopt;
            return brush.color();
        }
    }
    return std::nullopt;
}

std::optional<DigitText::Layout> DigitText::layOut(const Look& look) const
{
    const QPaintDevice* device = this;
    const std::optional<Line> zeros = layOutLine(look.shape, look.font, device);
    const std::optional<Line> pairs = layOutLine(digitPairs(), look.font, device);
    if (!zeros || !pairs || !placedOneByOne(look.shape, *zeros) || !placedOneByOne(digitPairs(), *pairs))
        return std::nullopt;
    // Glyphs too big for the glyph cache are filled as outlines, where a glyph drawn on its own can land a pixel
    // apart from the same glyph drawn in a line.
    if (zeros->font.pixelSize() * look.ratio >= maxCachedGlyphSize)
        return std::nullopt;
    // Every digit as wide as the others, and as wide next to the text's other characters.
    const QList<quint32> digitGlyphs = zeros->font.glyphIndexesForString(QStringLiteral("0123456789"));
    const QList<QPointF> digitAdvances = zeros->font.advancesForGlyphIndexes(digitGlyphs);
    for (const QPointF& advance : digitAdvances) {
        if (advance != digitAdvances.front())
            return std::nullopt;
    }
    for (char digit = '1'; digit <= '9'; ++digit) {
        const QString text = filled(look.shape, QString(QLatin1Char(digit)));
        const std::optional<Line> line = layOutLine(text, look.font, device);
        if (!line || !placedOneByOne(text, *line) || line->positions != zeros->positions || line->font != zeros->font)
            return std::nullopt;
    }

    // Where QPainter::drawText puts a one-line text in a rectangle.
    const QRect area = look.area;
    qreal x = 0;
    if (look.alignment & Qt::AlignRight)
        x = area.width() - zeros->advance;
    else if (look.alignment & Qt::AlignHCenter)
        x = (area.width() - zeros->advance) / 2;
    qreal y = 0;
    if (look.alignment & Qt::AlignBottom)
        y = area.height() - zeros->height;
    else if (look.alignment & Qt::AlignVCenter)
        y = (area.height() - zeros->height) / 2;

    Layout layout;
    layout.look = look;
    layout.rawFont = zeros->font;
    // The text engine places a line at 1/64 pixel, cut towards zero: at a device pixel ratio above 1 the glyphs
    // would otherwise land a fraction of a device pixel beside the label's.
    const auto onTextGrid = [](qreal v) { return std::trunc(v * 64) / 64; };
    layout.origin = QPointF(onTextGrid(area.x() + x), onTextGrid(area.y() + y));
    layout.glyphs.assign(zeros->glyphs.begin(), zeros->glyphs.end());
    layout.positions.assign(zeros->positions.begin(), zeros->positions.end());
    layout.digitGlyphs.assign(digitGlyphs.begin(), digitGlyphs.end());
    QRectF digitInk;
    for (const quint32 glyph : digitGlyphs)
        digitInk |= zeros->font.boundingRect(glyph);
    const auto inkBox = [&](const QRectF& ink, const QPointF& position) {
        return ink.translated(layout.origin + position)
            .toAlignedRect()
            .adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin);
    };
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
        const bool digit = isDigit(look.shape[static_cast<qsizetype>(i)]);
        const QRect ink = inkBox(digit ? digitInk : zeros->font.boundingRect(layout.glyphs[i]), layout.positions[i]);
        layout.inkBoxes.push_back(ink);
        // A digit's cell is as tall as the label: a cell is painted over whole, and the rows above and below the
        // glyphs are only background.
        layout.cells.push_back(digit ? QRect(ink.left(), 0, ink.width(), height()) & rect() : QRect());
    }
    return layout;
}

bool DigitText::paintsAsLabel(const Layout& layout)
{
    // Two texts of the shape, between them holding every digit at least once where the shape has five digits or
    // more.
    for (const QString& digits : {QStringLiteral("0123456789"), QStringLiteral("5678901234")}) {
        const QString probe = filled(layout.look.shape, digits);
        const QString shown = QLabel::text();
        setTextQuietly(probe);
        const QImage asLabel = probePicture(layout.look, probe, nullptr);
        setTextQuietly(shown);
        const QImage asGlyphs = probePicture(layout.look, probe, &layout);
        if (asLabel != asGlyphs)
            return false;
    }
    return true;
}

QImage DigitText::probePicture(const Look& look, const QString& text, const Layout* layout)
{
    const bool opaque = look.background.alpha() == 255;
    QImage picture(size() * look.ratio, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(look.ratio);
    picture.fill(look.background);
    Probe probe{layout, {}};
    if (layout) {
        probe.glyphs = layout->glyphs;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (isDigit(text[i]))
                probe.glyphs[static_cast<size_t>(i)] =
                    layout->digitGlyphs[static_cast<size_t>(text[i].unicode() - u'0')];
        }
    }
    probe_ = std::move(probe);
    render(&picture, QPoint(), QRegion(), RenderFlags());
    probe_.reset();
    return picture;
}

void DigitText::paintGlyphs(QPainter& painter, const QRegion& area, const Layout& layout,
                            const std::vector<quint32>& glyphs) const
{
    // Every glyph that reaches into the area, the changed digits and any neighbour whose edge overlaps their cells,
    // in the order the label draws them, so that overlapping edges blend as they do there.
    const QRect bounds = area.boundingRect();
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (layout.inkBoxes[i].intersects(bounds)) {
            indexes.append(glyphs[i]);
            positions.append(layout.positions[i]);
        }
    }
    drawGlyphs(painter, layout, indexes, positions);
}

void DigitText::drawGlyphs(QPainter& painter, const Layout& layout, const QList<quint32>& indexes,
                           const QList<QPointF>& positions) const
{
    if (indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(layout.rawFont);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    painter.drawGlyphRun(layout.origin, run);
}

void DigitText::cacheDigits(QImage::Format format) const
{
    if (layouts_.empty() || !layouts_.front().usable())
        return;
    const Layout& layout = layouts_.front();
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (qsizetype i = 0; i < layout.look.shape.size(); ++i) {
        if (!isDigit(layout.look.shape[i]))
            continue;
        for (const quint32 glyph : layout.digitGlyphs) {
            indexes.append(glyph);
            positions.append(layout.positions[static_cast<size_t>(i)]);
        }
    }
    if (indexes.isEmpty())
        return;
    // The glyph cache is the font's, for one glyph format and scale: the same device pixel ratio and pixel
    // format as the window's make the same entries, at the same places within a pixel.
    const qreal ratio = devicePixelRatioF();
    QImage scratch(size() * ratio, format);
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    drawGlyphs(painter, layout, indexes, positions);
}

void DigitText::setTextQuietly(const QString& text)
{
    // QLabel::setText asks for the whole label to be painted again; the caller knows better which part changed.
    // The attribute is set straight, not through setUpdatesEnabled(), which asks for a whole repaint when
    // updates come back on.
    const bool updating = !testAttribute(Qt::WA_UpdatesDisabled);
    if (updating)
        setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    if (updating)
        setAttribute(Qt::WA_UpdatesDisabled, false);
}

void DigitText::drop()
{
    lookHolds_ = false;
    glyphText_.clear();
    glyphs_.clear();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

} // namespace tidewisp
