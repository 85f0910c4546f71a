/*
 * Checks the helpers beneath the clock without a window. These cover the ten-step colour cycle and
 * how a saved index is restored, the time and date texts, chime moments, style words and font size
 * texts, and where the settings file is placed. One table also goes through the model fixture, so
 * the restore is checked end to end together with what the next save writes back.
 */
#include "clock/clock_text.h"
#include "clock/color_cycle.h"
#include "clock/font_style.h"
#include "clock/model_fixture.h"
#include "clock/settings_codec.h"
#include "clock/settings_location.h"
#include "support/settings_lines.h"

#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {
} // namespace

class ClockLogicTest : public QObject
{
    Q_OBJECT
private slots:
    // Starting from index "1", each step gives a colour and the next index. After exactly these
    // ten colours the index is "1" again, so the cycle is closed and in this order.
    void tenAdvancesFromOnePaintTheCycleAndComeBack()
    {
        const QList<Rgb> expected{{255, 0, 0},   {255, 255, 255}, {0, 0, 255},   {0, 255, 0},   {0, 0, 0},
                                  {255, 255, 0}, {255, 128, 0},   {0, 255, 255}, {255, 0, 255}, {128, 128, 128}};
        QString index = QStringLiteral("1");
        for (const Rgb& colour : expected) {
            const auto step = colorStepFor(index);
            QVERIFY(step);
            QCOMPARE(step->color, colour);
            index = step->nextIndex;
        }
        QCOMPARE(index, QStringLiteral("1"));
    }

    void restoreRepaintsTheColourOnShowAtSave_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<Rgb>("painted");
        QTest::newRow("4 is blue") << "4" << Rgb{0, 0, 255};
        QTest::newRow("0 is magenta") << "0" << Rgb{255, 0, 255};
        // A saved value that is not a number falls back to the same restore as "0", so it paints
        // magenta.
        QTest::newRow("not a number restores like 0") << "x" << Rgb{255, 0, 255};
        QTest::newRow("empty restores like 0") << "" << Rgb{255, 0, 255};
    }
    void restoreRepaintsTheColourOnShowAtSave()
    {
        QFETCH(QString, saved);
        QFETCH(Rgb, painted);
        // colorIndexBeforeRestore steps the saved index back one, so stepping forward repaints the
        // colour on show when the file was saved. For saved "4", the step paints blue (0, 0, 255)
        // and its next index is "4" again.
        const auto step = colorStepFor(colorIndexBeforeRestore(saved));
        QVERIFY(step);
        QCOMPARE(step->color, painted);
        // Only a value that starts with a digit comes back unchanged. "x" and "" come back as "0",
        // as the model table below shows.
        if (!saved.isEmpty() && saved.at(0).isDigit())
            QCOMPARE(step->nextIndex, saved);
    }

    // The same restore as the clock makes it at start: the colour on show when the file was saved is painted again,
    // and the next save writes line 3 back as the cycle left it.
    void theModelRepaintsTheSavedColourAtStart_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<std::optional<Rgb>>("painted");
        QTest::addColumn<QString>("savedAgain");
        QTest::newRow("4 is blue") << "4" << std::optional<Rgb>(Rgb{0, 0, 255}) << "4";
        QTest::newRow("1 is grey") << "1" << std::optional<Rgb>(Rgb{128, 128, 128}) << "1";
        QTest::newRow("0 is magenta") << "0" << std::optional<Rgb>(Rgb{255, 0, 255}) << "0";
        QTest::newRow("not a number restores like 0") << "x" << std::optional<Rgb>(Rgb{255, 0, 255}) << "0";
        QTest::newRow("empty restores like 0") << "" << std::optional<Rgb>(Rgb{255, 0, 255}) << "0";
        // "12" is stepped back to "11", which has no step: nothing is painted, and the save writes
        // "11", the value the restore left.
        QTest::newRow("outside the ten: no colour") << "12" << std::optional<Rgb>() << "11";
    }
    void theModelRepaintsTheSavedColourAtStart()
    {
        QFETCH(QString, saved);
        QFETCH(std::optional<Rgb>, painted);
        QFETCH(QString, savedAgain);
        ModelFixture f;
        QStringList lines = typicalSettingsLines();
        lines[2] = saved;
        f.start(lines);
        QCOMPARE(f.model.textColour(), painted);
        QVERIFY(f.model.save());
        QCOMPARE(splitSettingsLines(decodeSettingsText(f.platform.readSettings())).value(2), savedAgain);
    }

    void anIndexOutsideTheTenNeverAdvances()
    {
        QCOMPARE(colorIndexBeforeRestore(QStringLiteral("12")), QStringLiteral("11"));
        // An empty index has no step either, so the cycle never moves from it.
        QVERIFY(!colorStepFor(QStringLiteral("11")));
        QVERIFY(!colorStepFor(QString()));
    }

    void textsHaveTheJapaneseFormWhateverTheLocale()
    {
        // A German default locale shows the texts do not follow the locale. It is set back to the
        // C locale at the end, so later cases run under a known one.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(timeText(QTime(9, 5, 7)), QStringLiteral("9:05:07"));
        QCOMPARE(timeText(QTime(0, 0, 0)), QStringLiteral("0:00:00"));
        QCOMPARE(timeText(QTime(23, 59, 59)), QStringLiteral("23:59:59"));
        // The hour takes its second digit at ten, not before.
        QCOMPARE(timeText(QTime(9, 59, 59)), QStringLiteral("9:59:59"));
        QCOMPARE(timeText(QTime(10, 0, 0)), QStringLiteral("10:00:00"));
        QVERIFY(timeText(QTime()).isEmpty());
        // The weekday is a three-letter English word under any locale.
        QCOMPARE(dateLine(QDate(2024, 5, 1)), QStringLiteral("2024/05/01 Wed"));
        QCOMPARE(dateLine(QDate(2026, 12, 6)), QStringLiteral("2026/12/06 Sun"));
        QCOMPARE(weekdayWord(QDate(2026, 12, 12)), QStringLiteral("Sat"));
        QLocale::setDefault(QLocale::c());
    }

    void chimeTimesAreTheFullAndHalfHours()
    {
        QVERIFY(isChimeTime(QStringLiteral("10:00:00")));
        QVERIFY(isChimeTime(QStringLiteral("9:30:00")));
        QVERIFY(!isChimeTime(QStringLiteral("10:15:00")));
        // Only the exact second counts: 10:00:01 is not a chime time.
        QVERIFY(!isChimeTime(QStringLiteral("10:00:01")));
    }

    void styleWordsAndSizes()
    {
        // Styles are read from Japanese words. An English word gives no style at all rather than a
        // default.
        QCOMPARE(styleFromWord(QStringLiteral("太字・斜体")), (BoldItalic{true, true}));
        QCOMPARE(styleFromWord(QStringLiteral("斜体")), (BoldItalic{false, true}));
        QVERIFY(!styleFromWord(QStringLiteral("Bold")));
        QCOMPARE(wordForStyle({true, true}), QStringLiteral("太字・斜体"));
        QCOMPARE(wordForStyle({false, false}), QStringLiteral("標準"));
        // Whole sizes are written without a decimal part, and fractional ones keep it.
        QCOMPARE(fontSizeText(10.5), QStringLiteral("10.5"));
        QCOMPARE(fontSizeText(18), QStringLiteral("18"));
        // An empty size text gives no size.
        QVERIFY(!fontSizeFromText(QString()));
    }

    void settingsLiveBesideAPortableProgramOtherwiseInTheUsersConfig()
    {
        const QString portable = QStringLiteral("/opt/clock/position.www");
        const QString perUser = QStringLiteral("/home/u/.config/tidewisp/position.www");
        const QString config = QStringLiteral("/home/u/.config");
        // privateToUser defaults to true, so only the shared-folder rows pass it. The folder,
        // flags and config root feed chooseSettingsFilePath directly.
        const auto place = [](bool installed, bool writable, bool holdsFile, bool privateToUser = true) {
            return ProgramPlace{QStringLiteral("/opt/clock"), installed, writable, holdsFile, privateToUser};
        };
        // A portable (not installed) program keeps its file beside itself when its folder is
        // writable or already holds the file. With neither, the file goes under the user's config
        // folder.
        QCOMPARE(chooseSettingsFilePath(place(false, true, false), config), portable);
        QCOMPARE(chooseSettingsFilePath(place(false, false, true), config), portable);
        QCOMPARE(chooseSettingsFilePath(place(false, false, false), config), perUser);
        // A folder that others may write (mode 1777, a shared group's) or that is someone else's: they could put a
        // link where the file goes, or their own settings.
        QCOMPARE(chooseSettingsFilePath(place(false, true, false, false), config), perUser);
        QCOMPARE(chooseSettingsFilePath(place(false, true, true, false), config), perUser);
        // Root can write /usr/bin, and a stray file may already lie there: still each user's own folder.
        QCOMPARE(chooseSettingsFilePath(place(true, true, false), config), perUser);
        QCOMPARE(chooseSettingsFilePath(place(true, false, true), config), perUser);
    }
};

// Runs without a GUI application, since nothing here builds a widget.
QTEST_GUILESS_MAIN(ClockLogicTest)
#include "clock_logic_test.moc"
