#pragma once

#include "ui/face_label.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <QString>

#include <optional>
#include <vector>

namespace tidewisp {

// A face label for texts whose digits change every second ("9:05:07", "124d 20h 57m 56s"). It lays a text out
// once per shape (the text with its digits blanked out) and, while only digits change, paints again just the
// cells of the digits that changed, glyph by glyph, over its own background. Whenever that could show other
// pixels than a plain QLabel would (a font whose digits differ in width, kerning, ligatures, a background it
// cannot paint itself), it is a plain QLabel.
class DigitText : public FaceLabel
{
    Q_OBJECT
public:
    using FaceLabel::FaceLabel;

    // Shows `text`. When it keeps the shape of the text shown and the cheap path holds, only the changed digit
    // cells are painted again, and their area (in this label's coordinates) is returned: the label's size stays.
    // Otherwise the text is set as QLabel::setText sets it and nothing is returned: the whole label may change,
    // in size too.
    std::optional<QRegion> showText(const QString& text);

    // Whether the text shown is painted glyph by glyph.
    bool paintsGlyphs() const;

    // Draws every digit in every digit cell of the text shown, where nobody sees it, onto pixels of `format` (the
    // window's): the glyphs are then in the raster engine's cache, and digits yet to come need nothing more of the
    // font file.
    void cacheDigits(QImage::Format format) const;

    // A text of a shape measured before measures the same: QLabel would lay the whole text out again.
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything the pixels of a text depend on besides its digits.
    struct Look {
        QString shape;
        QFont font;
        QColor colour;
        QRect area;
        int alignment = 0;
        qreal ratio = 1;
        QColor background;

        bool operator==(const Look&) const = default;
    };
    // One text shape laid out: where each glyph goes and which cells a digit can touch. Without glyphs, the look
    // fails a check and is painted as a label.
    struct Layout {
        Look look;
        bool usable() const { return !glyphs.empty(); }
        QRawFont rawFont;
        QPointF origin;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
        std::vector<QRect> inkBoxes;      // per character, this label's coordinates
        std::vector<quint32> digitGlyphs; // '0'..'9'
        std::vector<QRect> cells;         // per character; empty for the non-digits
    };

    // A picture drawn to compare the glyphs with the label's own drawing.
    struct Probe {
        const Layout* layout = nullptr; // none: the label's own drawing
        std::vector<quint32> glyphs;
    };

    std::optional<Look> currentLook(const QString& text) const;
    // QLabel's own settings allow a plain one-line layout.
    bool plainLine() const;
    // The look worked out last still holds: nothing that changes it without an event has changed.
    bool lookHolds(const Look& look, const std::optional<QColor>& background) const;
    // The look for a new text, taken over from the layout shown where it holds.
    std::optional<Look> lookNow(const QString& text);
    bool paintsGlyphs(const std::optional<QColor>& background) const;
    std::optional<QColor> backdrop() const;
    std::optional<Layout> layOut(const Look& look) const;
    bool paintsAsLabel(const Layout& layout);
    QImage probePicture(const Look& look, const QString& text, const Layout* layout);
    void paintGlyphs(QPainter& painter, const QRegion& area, const Layout& layout,
                     const std::vector<quint32>& glyphs) const;
    void drawGlyphs(QPainter& painter, const Layout& layout, const QList<quint32>& indexes,
                    const QList<QPointF>& positions) const;
    void setTextQuietly(const QString& text);
    void drop();

    // What QLabel measured for a text shape, and everything else its measure depends on.
    struct Measure {
        QString shape;
        QFont font;
        QMargins margins;
        int indent = 0;
        int dpi = 0;
        QSize size;
    };

    // Layouts of the last few text shapes, newest first: a countdown changes shape twice a minute, and back.
    std::vector<Layout> layouts_;
    // The text the glyphs below show; a text set by QLabel::setText directly differs and is painted as a label.
    QString glyphText_;
    std::vector<quint32> glyphs_;
    std::optional<Probe> probe_;
    // The look of the newest layout was found to be this label's, and no event has come since but paints.
    bool lookHolds_ = false;
    mutable std::vector<Measure> measures_;
};

} // namespace tidewisp
