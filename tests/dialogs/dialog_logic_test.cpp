/*
 * Tests the helpers behind the settings and font dialogs without creating an application object.
 * The helpers cover the hour and minute/second list items, trimming of a stored hour, the default
 * alarm message, cutting a time text into three list values and joining it back, and reading an
 * alarm date text. They also cover the conversions between a font choice, the three text boxes of
 * a font group and a clock font. Each data-driven test feeds its rows through one helper. The font
 * tests pass a fallback value so each row shows which parts of the result come from the boxes and
 * which are kept.
 */
#include "dialogs/font_dialog_logic.h"
#include "dialogs/settings_dialog_logic.h"

#include <QTest>

using namespace tidewisp;

// Registering these types lets them serve as columns in the _data tables.
Q_DECLARE_METATYPE(tidewisp::FontChoice)
Q_DECLARE_METATYPE(tidewisp::FontBoxes)
Q_DECLARE_METATYPE(tidewisp::FaceFont)

namespace QTest {
// Lets QCOMPARE print a FaceFont when a comparison fails; QTest frees the string, so a heap copy
// from qstrdup is returned.
template <> char* toString(const FaceFont& font)
{
    return qstrdup(QStringLiteral("%1 %2pt bold=%3 italic=%4")
                       .arg(font.family)
                       .arg(font.pointSize)
                       .arg(font.style.bold)
                       .arg(font.style.italic)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class DialogLogicTest : public QObject
{
    Q_OBJECT
private slots:
    void theTimeListsHoldTheirItems()
    {
        // Hours are unpadded from 0 to 23, while minutes and seconds are zero-padded from 00 to
        // 59; the checks at index 9 and index 5 show the difference.
        const QStringList hours = hourItems();
        QCOMPARE(hours.size(), 24);
        QCOMPARE(hours.first(), QStringLiteral("0"));
        QCOMPARE(hours.at(9), QStringLiteral("9"));
        QCOMPARE(hours.last(), QStringLiteral("23"));
        const QStringList minutes = minuteSecondItems();
        QCOMPARE(minutes.size(), 60);
        QCOMPARE(minutes.first(), QStringLiteral("00"));
        QCOMPARE(minutes.at(5), QStringLiteral("05"));
        QCOMPARE(minutes.last(), QStringLiteral("59"));
    }

    // Exactly one leading zero is removed and a lone "0" is kept. So "00" becomes "0", "007"
    // becomes "07", and an empty text stays empty.
    void aStoredHourLosesOneLeadingZero_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("08") << "08"
                            << "8";
        QTest::newRow("0") << "0"
                           << "0";
        QTest::newRow("00") << "00"
                            << "0";
        QTest::newRow("14") << "14"
                            << "14";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only one zero goes") << "007"
                                            << "07";
    }
    void aStoredHourLosesOneLeadingZero()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(hourForList(stored), shown);
    }

    void anEmptyMessageShowsTheDefaultText()
    {
        // Only an empty message is replaced by the default. A single blank counts as text and
        // passes through unchanged.
        QCOMPARE(messageForDialog(QString()), QStringLiteral("設定した日時になりました。"));
        QCOMPARE(messageForDialog(QStringLiteral(" ")), QStringLiteral(" "));
        QCOMPARE(messageForDialog(QStringLiteral("wake up")), QStringLiteral("wake up"));
    }

    void theCurrentTimeIsCutIntoTheThreeLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("second");
        // The hour keeps one digit below 10 while minute and second keep two, so "9:05:07" splits
        // into "9", "05", "07".
        QTest::newRow("one-digit hour") << "9:05:07"
                                        << "9"
                                        << "05"
                                        << "07";
        QTest::newRow("two-digit hour") << "23:59:58"
                                        << "23"
                                        << "59"
                                        << "58";
        QTest::newRow("midnight") << "0:00:00"
                                  << "0"
                                  << "00"
                                  << "00";
    }
    void theCurrentTimeIsCutIntoTheThreeLists()
    {
        QFETCH(QString, text);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, second);
        const TimeParts parts = splitTimeText(text);
        QCOMPARE(parts, (TimeParts{hour, minute, second}));
        // Joining must undo splitting exactly, so each row's text comes back unchanged.
        QCOMPARE(joinTimeText(parts), text);
    }

    void anAlarmDateTextNamesADateOrNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Only a real calendar day yields a date. Padded and short parts both parse. The untouched
        // "Text2", zero month and day, 29 February of a non-leap year and a saved placeholder all
        // give none.
        QTest::newRow("stored form") << "2024/05/01" << QDate(2024, 5, 1);
        QTest::newRow("short parts") << "2024/5/1" << QDate(2024, 5, 1);
        QTest::newRow("never set") << "Text2" << QDate();
        QTest::newRow("empty parts loaded") << "2024/0/0" << QDate();
        QTest::newRow("no such day") << "2023/02/29" << QDate();
        QTest::newRow("placeholder saved and loaded") << "Text/0/t2" << QDate();
    }
    void anAlarmDateTextNamesADateOrNothing()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // value_or maps "no date" to an invalid QDate, so valid and empty results share one
        // column.
        QCOMPARE(dateFromAlarmText(text).value_or(QDate()), date);
    }

    void theChooserOpensOnTheBoxesWhereTheyNameSomething_data()
    {
        QTest::addColumn<FontBoxes>("boxes");
        QTest::addColumn<FontChoice>("preset");
        // The chooser last held "Old", 30 pt, italic.
        const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
        QTest::newRow("all usable") << FontBoxes{gothic, QStringLiteral("18"), QStringLiteral("太字")}
                                    << FontChoice{gothic, 18, true, false};
        QTest::newRow("fractional size") << FontBoxes{gothic, QStringLiteral("10.5"), QStringLiteral("標準")}
                                         << FontChoice{gothic, 10.5, false, false};
        QTest::newRow("empty size keeps the chooser's")
            << FontBoxes{gothic, QString(), QStringLiteral("太字・斜体")} << FontChoice{gothic, 30, true, true};
        QTest::newRow("text size keeps the chooser's")
            << FontBoxes{gothic, QStringLiteral("big"), QStringLiteral("斜体")} << FontChoice{gothic, 30, false, true};
        QTest::newRow("unknown word keeps the chooser's style")
            << FontBoxes{gothic, QStringLiteral("12"), QStringLiteral("Bold")} << FontChoice{gothic, 12, false, true};
    }
    void theChooserOpensOnTheBoxesWhereTheyNameSomething()
    {
        QFETCH(FontBoxes, boxes);
        QFETCH(FontChoice, preset);
        // "Old" never reaches a result, because every row puts a family name in its box.
        const FontChoice memory{QStringLiteral("Old"), 30, false, true};
        QCOMPARE(chooserPreset(boxes, memory), preset);
    }

    void aConfirmedFontFillsTheBoxes_data()
    {
        QTest::addColumn<FontChoice>("chosen");
        QTest::addColumn<FontBoxes>("boxes");
        const QString arial = QStringLiteral("Arial");
        // The style box gets one combined word built from bold and italic, and a size of 10.5 is
        // written as "10.5".
        QTest::newRow("bold italic") << FontChoice{arial, 20, true, true}
                                     << FontBoxes{arial, QStringLiteral("20"), QStringLiteral("太字・斜体")};
        QTest::newRow("bold") << FontChoice{arial, 18, true, false}
                              << FontBoxes{arial, QStringLiteral("18"), QStringLiteral("太字")};
        QTest::newRow("italic, fractional")
            << FontChoice{arial, 10.5, false, true} << FontBoxes{arial, QStringLiteral("10.5"), QStringLiteral("斜体")};
        QTest::newRow("regular") << FontChoice{arial, 9, false, false}
                                 << FontBoxes{arial, QStringLiteral("9"), QStringLiteral("標準")};
        // A point size of -1 keeps the previous box size "12", while name and style still follow
        // the choice.
        QTest::newRow("no point size keeps the box")
            << FontChoice{arial, -1, false, false} << FontBoxes{arial, QStringLiteral("12"), QStringLiteral("標準")};
    }
    void aConfirmedFontFillsTheBoxes()
    {
        QFETCH(FontChoice, chosen);
        QFETCH(FontBoxes, boxes);
        // before holds bold, so the regular rows show that the style box is replaced rather than
        // merged.
        const FontBoxes before{QStringLiteral("Before"), QStringLiteral("12"), QStringLiteral("太字")};
        QCOMPARE(boxesFromChoice(chosen, before), boxes);
    }

    void aFontShowsInItsBoxesAndComesBack_data()
    {
        QTest::addColumn<FaceFont>("font");
        QTest::addColumn<FontBoxes>("boxes");
        // Each row is a round trip: the font is shown in its boxes, then read back.
        QTest::newRow("clock default") << defaultClockFont()
                                       << FontBoxes{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("18"),
                                                    QStringLiteral("太字")};
        QTest::newRow("countdown default")
            << defaultCountdownFont()
            << FontBoxes{QStringLiteral("Arial Black"), QStringLiteral("12"), QStringLiteral("標準")};
        QTest::newRow("fractional, bold italic")
            << FaceFont{QStringLiteral("DejaVu Serif"), 10.5, {true, true}}
            << FontBoxes{QStringLiteral("DejaVu Serif"), QStringLiteral("10.5"), QStringLiteral("太字・斜体")};
        QTest::newRow("italic") << FaceFont{QStringLiteral("Arial"), 9, {false, true}}
                                << FontBoxes{QStringLiteral("Arial"), QStringLiteral("9"), QStringLiteral("斜体")};
    }
    void aFontShowsInItsBoxesAndComesBack()
    {
        QFETCH(FaceFont, font);
        QFETCH(FontBoxes, boxes);
        QCOMPARE(boxesForFont(font), boxes);
        // Reading back against an unrelated font proves that every part of the result came from
        // the boxes.
        const FaceFont unrelated{QStringLiteral("Other"), 40, {false, false}};
        QCOMPARE(fontFromBoxes(boxes, unrelated), font);
    }

    void aBoxThatNamesNothingKeepsThatPartOfTheFont_data()
    {
        QTest::addColumn<FontBoxes>("boxes");
        QTest::addColumn<FaceFont>("font");
        // The clock now shows "Current", 14 pt, bold.
        const QString arial = QStringLiteral("Arial");
        QTest::newRow("empty name") << FontBoxes{QString(), QStringLiteral("20"), QStringLiteral("斜体")}
                                    << FaceFont{QStringLiteral("Current"), 20, {false, true}};
        QTest::newRow("empty size") << FontBoxes{arial, QString(), QStringLiteral("標準")}
                                    << FaceFont{arial, 14, {false, false}};
        QTest::newRow("text size") << FontBoxes{arial, QStringLiteral("big"), QStringLiteral("標準")}
                                   << FaceFont{arial, 14, {false, false}};
        QTest::newRow("zero size") << FontBoxes{arial, QStringLiteral("0"), QStringLiteral("標準")}
                                   << FaceFont{arial, 14, {false, false}};
        QTest::newRow("unknown style word")
            << FontBoxes{arial, QStringLiteral("20"), QStringLiteral("Bold")} << FaceFont{arial, 20, {true, false}};
    }
    void aBoxThatNamesNothingKeepsThatPartOfTheFont()
    {
        QFETCH(FontBoxes, boxes);
        QFETCH(FaceFont, font);
        const FaceFont current{QStringLiteral("Current"), 14, {true, false}};
        QCOMPARE(fontFromBoxes(boxes, current), font);
    }
};

// No QApplication is created, which these widget-free helpers allow.
QTEST_APPLESS_MAIN(DialogLogicTest)
#include "dialog_logic_test.moc"
