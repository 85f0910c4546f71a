#include "platform/font_chooser.h"
#include "platform/qt_platform.h"
#include "ui/digit_text.h"
#include "ui/face_fonts.h"
#include "ui/qt_japanese.h"

#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <functional>

using namespace tidewisp;

namespace {

// Resident KiB of the font files this process has mapped.
qint64 residentFontFileKb()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    bool inFont = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(0).contains('-'))
            inFont = fields.last().endsWith(".ttf") || fields.last().endsWith(".otf");
        else if (inFont && fields.size() >= 2 && fields.at(0) == "Rss:")
            total += fields.at(1).toLongLong();
    }
    return total;
}

} // namespace

Q_DECLARE_METATYPE(tidewisp::FontChoice)

namespace {
// Runs `look` on the modal window a call opens, then closes that window with `close`.
void whileModal(const std::function<void(QWidget&)>& look, const std::function<void(QWidget&)>& close)
{
    QTimer::singleShot(0, qApp, [look, close] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            qFatal("no modal window came up");
        look(*modal);
        close(*modal);
    });
}

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

template <class T> T* child(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}
} // namespace

class QtPlatformTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(installQtJapanese(*qApp)); }

    // Qt's own texts come in Japanese; a long caption over a short text is not cut in the title bar.
    void aMessageBoxSpeaksJapaneseAndKeepsItsCaptionWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("buttonTexts");
        QTest::newRow("exit question") << QStringLiteral("終了してもよろしいですか？") << QStringLiteral("終了確認")
                                       << int(MessageButtons::YesNo)
                                       << QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")};
        QTest::newRow("second instance") << QStringLiteral("すでに起動しています。\r重複起動はできません。")
                                         << QStringLiteral("重複起動防止シークエンス") << int(MessageButtons::Ok)
                                         << QStringList{QStringLiteral("OK")};
        QTest::newRow("short text, long caption")
            << QStringLiteral("済") << QStringLiteral("再設定してください。再設定してください。")
            << int(MessageButtons::Ok) << QStringList{QStringLiteral("OK")};
    }
    void aMessageBoxSpeaksJapaneseAndKeepsItsCaptionWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(int, buttons);
        QFETCH(QStringList, buttonTexts);
        QtPlatform platform;
        QStringList shownButtons;
        int width = 0;
        int captionWidth = 0;
        whileModal(
            [&](QWidget& box) {
                for (const QAbstractButton* button : box.findChildren<QAbstractButton*>())
                    shownButtons << button->text();
                width = box.width();
                QFont bold = box.font();
                bold.setBold(true);
                captionWidth = QFontMetrics(bold).horizontalAdvance(caption);
            },
            [](QWidget& box) { static_cast<QMessageBox&>(box).done(QMessageBox::No); });
        platform.messageBox(text, caption, static_cast<MessageButtons>(buttons), MessageIcon::Exclamation);
        shownButtons.sort();
        buttonTexts.sort();
        QCOMPARE(shownButtons, buttonTexts);
        // The caption in a bold title font, and beside it the window's icon and at least two title-bar buttons.
        QVERIFY2(width >= captionWidth + 3 * 20, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(captionWidth)));
    }

    // The font the user has comes back unchanged from a chooser left as it opened, even one whose name only
    // resolves through a substitute.
    void anUntouchedChooserGivesBackThePreset_data()
    {
        QTest::addColumn<FontChoice>("preset");
        QTest::newRow("clock default") << FontChoice{QStringLiteral("ＭＳ Ｐゴシック"), 18, true, false};
        QTest::newRow("countdown default") << FontChoice{QStringLiteral("Arial Black"), 12, false, false};
        QTest::newRow("half points, bold italic") << FontChoice{QStringLiteral("DejaVu Serif"), 10.5, true, true};
        QTest::newRow("quarter points, italic") << FontChoice{QStringLiteral("IPAPGothic"), 21.75, false, true};
    }
    void anUntouchedChooserGivesBackThePreset()
    {
        QFETCH(FontChoice, preset);
        const FontChooser chooser(preset);
        QCOMPARE(chooser.choice(), preset);
        const auto* families = child<QListWidget>(chooser, "familyList_");
        QVERIFY(families->currentItem());
        QCOMPARE(families->currentItem()->text(), preset.name);
        QCOMPARE(child<QLineEdit>(chooser, "familyEdit_")->text(), preset.name);
        // The sample shows what the clock will draw.
        QCOMPARE(QFontInfo(child<QLabel>(chooser, "sample_")->font()).family(), drawnFamily(preset.name));
    }

    // A Windows name of the design or the settings file is drawn in the installed family that stands for it, in
    // any case as Windows takes it; an installed name, or one with no stand-in, is asked for as it is.
    void aWindowsNameIsDrawnInAnInstalledLookAlike_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("proportional gothic") << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
        QTest::newRow("its Latin name, other case") << QStringLiteral("ms pgothic") << QStringLiteral("IPAPGothic");
        QTest::newRow("UI gothic") << QStringLiteral("MS UI Gothic") << QStringLiteral("IPAPGothic");
        QTest::newRow("heavy sans") << QStringLiteral("Arial Black") << QStringLiteral("DejaVu Sans");
        QTest::newRow("sans") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
        QTest::newRow("installed") << QStringLiteral("DejaVu Serif") << QStringLiteral("DejaVu Serif");
        QTest::newRow("a look-alike itself") << QStringLiteral("IPAGothic") << QStringLiteral("IPAGothic");
        QTest::newRow("unknown") << QStringLiteral("存在しないフォント") << QStringLiteral("存在しないフォント");
    }
    void aWindowsNameIsDrawnInAnInstalledLookAlike()
    {
        QFETCH(QString, name);
        QFETCH(QString, drawn);
        QCOMPARE(drawnFamily(name), drawn);
        const QFont font = namedFont(name, 12);
        QCOMPARE(font.pointSize(), 12);
        if (QFontDatabase::families().contains(drawn))
            QCOMPARE(QFontInfo(font).family(), drawn);
    }

    // What reading the fonts in left resident goes back to the system; text draws exactly as before, glyphs
    // already drawn and new ones alike.
    void fontFilePagesGoBackAndTextStillDraws()
    {
        const QFont font = namedFont(QStringLiteral("ＭＳ Ｐゴシック"), 20);
        const auto draw = [&font](const QString& text) {
            QImage image(240, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.drawText(image.rect(), Qt::AlignCenter, text);
            return image;
        };
        const QImage drawn = draw(QStringLiteral("12:34 時計"));
        const qint64 resident = residentFontFileKb();
        QVERIFY(resident > 0);

        QtPlatform platform;
        platform.releaseUnusedMemory();
        QVERIFY2(residentFontFileKb() < resident, qPrintable(QString::number(residentFontFileKb())));

        QCOMPARE(draw(QStringLiteral("12:34 時計")), drawn);
        const QImage fresh = draw(QStringLiteral("56:78 分秒"));
        QCOMPARE(fresh, draw(QStringLiteral("56:78 分秒")));
        QVERIFY(fresh != draw(QString()));
    }

    // Digits drawn before the memory is handed back come from the glyph cache afterwards: showing the digits not
    // yet shown reads nothing more of the font file.
    void digitsDrawnBeforeTheReleaseNeedNoFontFile()
    {
        QWidget window;
        window.resize(300, 60);
        auto* digits = new DigitText(&window);
        QFont font = namedFont(QStringLiteral("ＭＳ Ｐゴシック"), 21.75);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        digits->setFont(font);
        digits->setGeometry(0, 0, 300, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* text : {"10:00:00", "10:00:01"}) {
            digits->showText(QLatin1String(text));
            digits->repaint();
        }
        QVERIFY(digits->paintsGlyphs());
        const auto* pixels = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        QVERIFY(pixels);
        digits->cacheDigits(pixels->format());
        QtPlatform platform;
        platform.releaseUnusedMemory();
        const qint64 released = residentFontFileKb();
        for (const char* text : {"10:23:45", "16:57:49", "19:38:26"}) {
            digits->showText(QLatin1String(text));
            digits->repaint();
        }
        QCOMPARE(residentFontFileKb(), released);
    }

    // The present is read in one step as local fields with the offset they were read at; it must be the local
    // date and time Qt itself reads, and the same moment, in zones without and with summer time and on either
    // side of UTC.
    void thePresentIsLocalTimeAndTheSameMoment_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC0");
        QTest::newRow("Tokyo") << QByteArray("JST-9");
        QTest::newRow("Newfoundland") << QByteArray("NST3:30NDT,M3.2.0,M11.1.0");
        QTest::newRow("Central Europe") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
        QTest::newRow("southern summer") << QByteArray("AEST-10AEDT,M10.1.0,M4.1.0/3");
    }

    void thePresentIsLocalTimeAndTheSameMoment()
    {
        QFETCH(QByteArray, zone);
        const QByteArray before = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        ::tzset();
        QtPlatform platform;
        // Qt's local time works its offset out again whenever asked: everything is read before the zone goes back.
        const QDateTime qtNow = QDateTime::currentDateTime();
        const QDateTime now = platform.now();
        const qint64 qtMs = qtNow.toMSecsSinceEpoch();
        const int qtOffset = qtNow.offsetFromUtc();
        const QDateTime qtWall(qtNow.date(), qtNow.time(), Qt::UTC);
        if (hadZone)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        ::tzset();

        QVERIFY(now.isValid());
        QVERIFY(std::abs(now.toMSecsSinceEpoch() - qtMs) < 1000);
        QCOMPARE(now.offsetFromUtc(), qtOffset);
        // The same wall-clock reading, within the moment between the two reads.
        const QDateTime wall(now.date(), now.time(), Qt::UTC);
        QVERIFY2(std::abs(wall.msecsTo(qtWall)) < 1000,
                 qPrintable(wall.toString(Qt::ISODateWithMs) + u' ' + qtWall.toString(Qt::ISODateWithMs)));
        QVERIFY(platform.msInSecond() >= 0 && platform.msInSecond() < 1000);
    }

    void theChooserOffersFourStylesHalfPointsAndNoEffects()
    {
        // A Japanese gothic without a bold face of its own still offers every style.
        FontChooser chooser(FontChoice{QStringLiteral("IPAPGothic"), 18, false, false});
        chooser.show();
        auto* styles = child<QListWidget>(chooser, "styleList_");
        QCOMPARE(listTexts(styles), (QStringList{QStringLiteral("標準"), QStringLiteral("斜体"), QStringLiteral("太字"),
                                                 QStringLiteral("太字・斜体")}));
        auto* sizes = child<QListWidget>(chooser, "sizeList_");
        QVERIFY(listTexts(sizes).contains(QStringLiteral("10.5")));
        QVERIFY(listTexts(sizes).contains(QStringLiteral("21.75")));
        QVERIFY(chooser.findChildren<QCheckBox*>().isEmpty());

        styles->setCurrentRow(2);
        sizes->setCurrentItem(sizes->findItems(QStringLiteral("10.5"), Qt::MatchExactly).value(0));
        QCOMPARE(chooser.choice(), (FontChoice{QStringLiteral("IPAPGothic"), 10.5, true, false}));
        const QFont sample = child<QLabel>(chooser, "sample_")->font();
        QVERIFY(sample.bold());
        QCOMPARE(sample.pointSizeF(), 10.5);

        // A size typed by hand, and another family from the list.
        auto* sizeEdit = child<QLineEdit>(chooser, "sizeEdit_");
        sizeEdit->clear();
        QTest::keyClicks(sizeEdit, QStringLiteral("13.25"));
        auto* families = child<QListWidget>(chooser, "familyList_");
        families->setCurrentItem(families->findItems(QStringLiteral("DejaVu Sans"), Qt::MatchExactly).value(0));
        QCOMPARE(chooser.choice(), (FontChoice{QStringLiteral("DejaVu Sans"), 13.25, true, false}));
    }

    void theChooserSpeaksJapanese()
    {
        const FontChooser chooser(FontChoice{QStringLiteral("DejaVu Sans"), 12, false, false});
        QCOMPARE(chooser.windowTitle(), QStringLiteral("フォント"));
        QStringList texts;
        for (const QLabel* label : chooser.findChildren<QLabel*>()) {
            if (label->objectName() != QStringLiteral("sample_"))
                texts << label->text();
        }
        for (const QAbstractButton* button : chooser.findChildren<QAbstractButton*>())
            texts << button->text();
        texts.sort();
        QStringList expected{QStringLiteral("フォント名(&F):"), QStringLiteral("スタイル(&Y):"),
                             QStringLiteral("サイズ(&S):"), QStringLiteral("OK"), QStringLiteral("キャンセル")};
        expected.sort();
        QCOMPARE(texts, expected);
    }

    void aCancelledChooserGivesNothing()
    {
        QtPlatform platform;
        whileModal([](QWidget&) {}, [](QWidget& chooser) { child<QPushButton>(chooser, "cancelButton_")->click(); });
        QCOMPARE(platform.chooseFont(FontChoice{QStringLiteral("Arial Black"), 12, false, false}), std::nullopt);
        const FontChoice preset{QStringLiteral("ＭＳ Ｐゴシック"), 18, true, false};
        whileModal([](QWidget&) {}, [](QWidget& chooser) { child<QPushButton>(chooser, "okButton_")->click(); });
        QCOMPARE(platform.chooseFont(preset), std::optional<FontChoice>(preset));
    }
};

QTEST_MAIN(QtPlatformTest)
#include "qt_platform_test.moc"
