#include "alarm/countdown.h"
#include "clock/clock_text.h"
#include "support/paint_watch.h"
#include "ui/digit_text.h"
#include "ui/face_fonts.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <utility>

using namespace tidewisp;
using tidewisp::test::PaintWatch;

namespace {

const QColor keyColour(0, 0, 0x40);

enum class Backdrop { KeyColour, Transparent };

// A window and a panel like the clock's: the key colour filled in, or an ARGB window with nothing behind the texts.
struct Panel {
    QWidget window;
    QWidget* panel = nullptr;

    explicit Panel(Backdrop backdrop)
    {
        window.setAttribute(Qt::WA_TranslucentBackground, backdrop == Backdrop::Transparent);
        window.resize(900, 300);
        panel = new QWidget(&window);
        panel->setGeometry(0, 0, 900, 300);
        panel->setAutoFillBackground(backdrop == Backdrop::KeyColour);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, keyColour);
        panel->setPalette(palette);
    }
};

void dress(QLabel& label, const QFont& font, const QColor& colour)
{
    label.setFont(font);
    label.setAlignment(Qt::AlignCenter);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

QColor fillOf(Backdrop backdrop)
{
    return backdrop == Backdrop::KeyColour ? keyColour : QColor(Qt::transparent);
}

// What the window's backing store holds for a label: its background and then whatever the label paints.
QImage freshPicture(QLabel& label, Backdrop backdrop)
{
    const qreal ratio = label.devicePixelRatioF();
    QImage picture(label.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(fillOf(backdrop));
    label.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return picture;
}

// Paints only `area` of the label into a picture kept from before, as a backing store keeps its pixels; the area
// starts from the background, as the window's repaint leaves it, unless the label paints that itself.
void repaintInto(QImage& picture, QLabel& label, const QRegion& area, Backdrop backdrop)
{
    if (area.isEmpty())
        return;
    if (!label.testAttribute(Qt::WA_OpaquePaintEvent)) {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : area)
            painter.fillRect(rect, fillOf(backdrop));
    }
    label.render(&picture, area.boundingRect().topLeft(), area, QWidget::RenderFlags());
}

QStringList dayTexts()
{
    QStringList texts;
    for (int second = 0; second < 24 * 3600; ++second)
        texts.append(timeText(QTime(0, 0).addSecs(second)));
    return texts;
}

// The count going down across the turns where the day count loses a digit, and to the end.
QStringList countdownTexts()
{
    QStringList texts;
    for (const qint64 from :
         {qint64(100) * 86400 + 1900, qint64(10) * 86400 + 1900, qint64(86400) + 1900, qint64(3700)}) {
        for (qint64 left = from; left >= from - 3800 && left >= 0; --left)
            texts.append(remainingText(left));
    }
    return texts;
}

struct Outcome {
    int compared = 0;
    int mismatches = 0;
    QString firstMismatch;
    bool everGlyphs = false;
    bool everLabel = false;
};

// Steps the text through `texts`, painting only what showText says changed into a kept picture, and compares it
// with a plain label painted afresh: at every change of shape, before it, and every few seconds.
Outcome stepThrough(const QStringList& texts, const QFont& font, const QColor& colour, Backdrop backdrop)
{
    Panel shown(backdrop);
    Panel reference(backdrop);
    auto* digits = new DigitText(shown.panel);
    auto* plain = new QLabel(reference.panel);
    dress(*digits, font, colour);
    dress(*plain, font, colour);
    QSize size;
    for (const QString& widest : {QStringLiteral("00:00:00"), QStringLiteral("888d 88h 88m 88s")}) {
        plain->setText(widest);
        size = size.expandedTo(plain->sizeHint() + QSize(6, 4));
    }
    digits->setGeometry(QRect(QPoint(3, 5), size));
    plain->setGeometry(QRect(QPoint(3, 5), size));

    Outcome outcome;
    QImage kept;
    // After a text that repainted the whole label the kept picture is painted afresh: at once where the glyphs
    // are painted on top of it next, otherwise (a font that fails a check) only when it is compared.
    bool whole = true;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const std::optional<QRegion> changed = digits->showText(texts[i]);
        if (!changed && outcome.everGlyphs) {
            kept = freshPicture(*digits, backdrop);
            whole = false;
        } else if (!changed) {
            whole = true;
        } else if (whole) {
            kept = freshPicture(*digits, backdrop);
            whole = false;
        } else {
            repaintInto(kept, *digits, *changed, backdrop);
        }
        (digits->paintsGlyphs() ? outcome.everGlyphs : outcome.everLabel) = true;
        const bool shapeTurns = i + 1 == texts.size() || texts[i + 1].size() != texts[i].size();
        if (shapeTurns || (i > 0 && texts[i - 1].size() != texts[i].size()) || i % 61 == 0) {
            if (std::exchange(whole, false))
                kept = freshPicture(*digits, backdrop);
            plain->setText(texts[i]);
            ++outcome.compared;
            if (kept != freshPicture(*plain, backdrop) && outcome.mismatches++ == 0)
                outcome.firstMismatch = texts[i];
        }
    }
    return outcome;
}

QFont faceFont(const QString& family, double pointSize, bool bold, bool antialiased)
{
    QFont font = namedFont(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleStrategy(antialiased ? QFont::PreferDefault : QFont::NoAntialias);
    return font;
}

} // namespace

class DigitTextTest : public QObject
{
    Q_OBJECT
private slots:

    // The kept picture, changed only where the text said, is at every moment the label's own picture.
    void everyTextOfTheDayShowsTheLabelsPixels_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("backdrop");
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<bool>("passesChecks");

        const QColor red(255, 0, 0), green(0, 255, 0), white(255, 255, 255);
        const auto key = static_cast<int>(Backdrop::KeyColour);
        const auto clear = static_cast<int>(Backdrop::Transparent);
        const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
        const QString heavySans = QStringLiteral("Arial Black");
        // The clock face's font as the window draws it without and with a compositor.
        QTest::newRow("time face font, key colour")
            << faceFont(gothic, 21.75, true, false) << red << key << false << true;
        QTest::newRow("time face font, ARGB") << faceFont(gothic, 21.75, true, true) << green << clear << false << true;
        QTest::newRow("time face font small, ARGB")
            << faceFont(gothic, 7, true, true) << white << clear << false << true;
        QTest::newRow("countdown font, key colour")
            << faceFont(heavySans, 12, false, false) << white << key << true << true;
        QTest::newRow("countdown font large, ARGB")
            << faceFont(heavySans, 40, false, true) << red << clear << true << true;
        QTest::newRow("proportional, large, key colour")
            << faceFont(QStringLiteral("Nimbus Sans"), 40, false, false) << green << key << false << true;
        QTest::newRow("proportional, anti-aliased on key colour")
            << faceFont(QStringLiteral("IPAPGothic"), 21.75, false, true) << white << key << true << true;
        QTest::newRow("monospace, ARGB") << faceFont(QStringLiteral("DejaVu Sans Mono"), 21.75, false, true) << red
                                         << clear << false << true;
        QTest::newRow("monospace small, key colour")
            << faceFont(QStringLiteral("Liberation Mono"), 6, false, false) << white << key << true << true;
        // Fonts that fail a check and are painted as the label paints them: "1" kerned against "1", digits of
        // different widths.
        QTest::newRow("kerned digits, key colour")
            << faceFont(QStringLiteral("Liberation Serif"), 21.75, false, false) << red << key << true << false;
        QTest::newRow("kerned digits, ARGB")
            << faceFont(QStringLiteral("Liberation Serif"), 48, true, true) << green << clear << true << false;
        QTest::newRow("unequal digits, key colour")
            << faceFont(QStringLiteral("D050000L"), 21.75, false, false) << red << key << true << false;
    }
    void everyTextOfTheDayShowsTheLabelsPixels()
    {
        QFETCH(QFont, font);
        QFETCH(QColor, colour);
        QFETCH(int, backdrop);
        QFETCH(bool, countdown);
        QFETCH(bool, passesChecks);
        const Outcome outcome =
            stepThrough(countdown ? countdownTexts() : dayTexts(), font, colour, static_cast<Backdrop>(backdrop));
        qInfo() << QFontInfo(font).family() << "compared" << outcome.compared << "glyphs" << outcome.everGlyphs;
        QCOMPARE(outcome.firstMismatch, QString());
        QCOMPARE(outcome.mismatches, 0);
        // A font that fails a check is never painted glyph by glyph; one that passes is, apart from the first
        // text of each shape, unless its glyphs are too big for the glyph cache at this pixel ratio.
        const bool cached = QFontInfo(font).pixelSize() * qApp->devicePixelRatio() < 64;
        QCOMPARE(outcome.everGlyphs, passesChecks && cached);
    }

    // QLabel's setters of these send the label no event; the next text is still painted as a plain label with the
    // same setting paints it.
    void aSettingChangedWithoutAnEventIsSeen_data()
    {
        QTest::addColumn<int>("setting");
        QTest::newRow("alignment") << 0;
        QTest::newRow("indent") << 1;
        QTest::newRow("margin") << 2;
        QTest::newRow("selectable") << 3;
    }
    void aSettingChangedWithoutAnEventIsSeen()
    {
        QFETCH(int, setting);
        const auto change = [setting](QLabel& label) {
            switch (setting) {
            case 0:
                label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                break;
            case 1:
                label.setIndent(12);
                break;
            case 2:
                label.setMargin(5);
                break;
            default:
                label.setTextInteractionFlags(Qt::TextSelectableByMouse);
            }
        };
        Panel shown(Backdrop::KeyColour);
        Panel reference(Backdrop::KeyColour);
        auto* digits = new DigitText(shown.panel);
        auto* plain = new QLabel(reference.panel);
        for (QLabel* label : {static_cast<QLabel*>(digits), plain}) {
            dress(*label, faceFont(QStringLiteral("ＭＳ Ｐゴシック"), 21.75, true, true), Qt::white);
            label->setGeometry(3, 5, 300, 60);
        }
        // Shown, so that nothing done to paint it later (polishing it) tells the label anything.
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        digits->showText(QStringLiteral("9:05:07"));
        digits->showText(QStringLiteral("9:05:08"));
        QVERIFY(digits->paintsGlyphs());
        change(*digits);
        change(*plain);
        digits->showText(QStringLiteral("9:05:09"));
        plain->setText(QStringLiteral("9:05:09"));
        QVERIFY(freshPicture(*digits, Backdrop::KeyColour) == freshPicture(*plain, Backdrop::KeyColour));
    }

    // A text measures as the label would measure it, also when its shape was measured before and the font or the
    // margins have changed since.
    void aTextMeasuresAsTheLabelWould_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("digits only") << 0;
        QTest::newRow("a larger font") << 1;
        QTest::newRow("margins round the text") << 2;
    }
    void aTextMeasuresAsTheLabelWould()
    {
        QFETCH(int, change);
        DigitText digits;
        QLabel plain;
        for (QLabel* label : {static_cast<QLabel*>(&digits), &plain}) {
            dress(*label, faceFont(QStringLiteral("ＭＳ Ｐゴシック"), 18, true, true), Qt::white);
            label->setGeometry(0, 0, 300, 60);
        }
        const auto show = [&](const QString& text) {
            if (!digits.showText(text))
                digits.resize(digits.sizeHint());
            plain.setText(text);
            QCOMPARE(digits.sizeHint(), plain.sizeHint());
        };
        // Two shapes, each laid out and measured, then the first again.
        for (const char* text : {"9:05:07", "9:05:08", "10:05:07", "10:05:08", "9:59:59", "9:59:58"})
            show(QLatin1String(text));
        for (QLabel* label : {static_cast<QLabel*>(&digits), &plain}) {
            if (change == 1)
                label->setFont(faceFont(QStringLiteral("ＭＳ Ｐゴシック"), 24, true, true));
            else if (change == 2)
                label->setContentsMargins(7, 3, 11, 2);
        }
        for (const char* text : {"9:00:00", "10:00:00", "10:00:01", "9:00:01"})
            show(QLatin1String(text));
    }

    // On screen, a change of digits asks for no more than their cells to be painted, and nothing under them.
    void onScreenOnlyTheChangedCellsArePainted_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("changedDigits");
        QTest::newRow("last digit") << QStringLiteral("9:05:07") << QStringLiteral("9:05:08") << 1;
        QTest::newRow("minutes turn") << QStringLiteral("9:05:59") << QStringLiteral("9:06:00") << 3;
        QTest::newRow("hour grows a digit") << QStringLiteral("9:59:59") << QStringLiteral("10:00:00") << -1;
        QTest::newRow("countdown") << QStringLiteral("124d 20h 57m 56s") << QStringLiteral("124d 20h 57m 55s") << 1;
        QTest::newRow("to a status text") << QStringLiteral("0d 0h 0m 1s") << QStringLiteral("Alert!!") << -1;
    }
    void onScreenOnlyTheChangedCellsArePainted()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, changedDigits);
        Panel shown(Backdrop::KeyColour);
        auto* digits = new DigitText(shown.panel);
        dress(*digits, faceFont(QStringLiteral("ＭＳ Ｐゴシック"), 21.75, true, false), Qt::red);
        digits->setGeometry(10, 10, 300, 40);
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        // The first change of a shape lays it out; the one after it is the one watched.
        QString earlier = before;
        for (QChar& c : earlier) {
            if (c.isDigit())
                c = u'1';
        }
        digits->showText(earlier);
        digits->showText(before);
        QCoreApplication::processEvents();

        PaintWatch label(*digits);
        PaintWatch panel(*shown.panel);
        const std::optional<QRegion> changed = digits->showText(after);
        QCoreApplication::processEvents();
        QCOMPARE(digits->text(), after);
        if (changedDigits < 0) {
            QVERIFY(!changed);
            QCOMPARE(label.painted.boundingRect(), digits->rect());
            return;
        }
        QVERIFY(changed);
        QVERIFY(digits->paintsGlyphs());
        QCOMPARE(label.painted, *changed);
        QVERIFY(panel.painted.isEmpty());
        // Cells are as tall as the label and side by side: each about a digit wide, with room for its edges.
        const int advance = QFontMetrics(digits->font()).horizontalAdvance(u'0');
        int width = 0;
        for (const QRect& cell : *changed) {
            QCOMPARE(cell.height(), digits->height());
            width += cell.width();
        }
        QVERIFY2(
            width >= changedDigits * advance && width <= changedDigits * (advance + 8),
            qPrintable(QStringLiteral("%1 pixels for %2 digits of %3").arg(width).arg(changedDigits).arg(advance)));
    }
};

QTEST_MAIN(DigitTextTest)
#include "digit_text_test.moc"
