#include "clock/settings_codec.h"

#include <QStringEncoder>
#include <QTest>

using namespace tidewisp;

namespace {
QStringList exampleLines()
{
    return {QStringLiteral(" 2235 "), QStringLiteral(" 9630 "), QStringLiteral("4"), QStringLiteral("unnormal"),
            QStringLiteral("2024"), QStringLiteral("05"), QStringLiteral("01"), QStringLiteral("7"),
            QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("the alarm message"),
            QStringLiteral("/home/user/alarm.wav"), QStringLiteral("yes"), QString(),
            QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Arial Black"), QStringLiteral("18"), QStringLiteral("12"),
            QStringLiteral("太字"), QStringLiteral("標準")};
}

QByteArray crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}
} // namespace

class SettingsCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void exampleFileLoadsAndSavesByteForByte()
    {
        const QByteArray file = crlf(exampleLines());
        const LoadedSettings loaded = parseSettingsFile(file);
        const SettingsRecord& r = loaded.record;
        QCOMPARE(loaded.topTwips, 2235);
        QCOMPARE(loaded.leftTwips, 9630);
        QCOMPARE(loaded.colorText, QStringLiteral("4"));
        QCOMPARE(r.clockMode, QStringLiteral("unnormal"));
        QCOMPARE(r.alarmDate, QStringLiteral("2024/05/01"));
        QCOMPARE(r.alarmTimeText, QStringLiteral("7:30:00"));
        QCOMPARE(r.alarmMessage, QStringLiteral("the alarm message"));
        QCOMPARE(r.chimeEnabled, QStringLiteral("yes"));
        QCOMPARE(r.chimeSound, QString());
        QCOMPARE(r.clockFontStyle, QStringLiteral("太字"));

        SettingsRecord saved = r;
        saved.colorIndex = QStringLiteral("4");
        QCOMPARE(encodeSettingsFile(settingsFileLines(saved, 2235, 9630)), file);
    }

    void positionsAreWrittenWithTheirSignPlace()
    {
        QCOMPARE(positionText(1530), QStringLiteral(" 1530 "));
        QCOMPARE(positionText(-60), QStringLiteral("-60 "));
        QCOMPARE(positionText(0), QStringLiteral(" 0 "));
        QCOMPARE(positionText(12.5), QStringLiteral(" 12.5 "));
    }

    void fieldsAreNormalisedOnLoad_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one-char month") << 6 << "5" << "alarmDate" << "2024/05/01";
        QTest::newRow("one-char day") << 7 << "1" << "alarmDate" << "2024/05/01";
        QTest::newRow("empty month") << 6 << "" << "alarmDate" << "2024/0/01";
        QTest::newRow("one-char minute") << 9 << "5" << "alarmTimeText" << "7:05:00";
        QTest::newRow("one-char second") << 10 << "9" << "alarmTimeText" << "7:30:09";
        QTest::newRow("hour keeps its zero") << 8 << "07" << "alarmTimeText" << "07:30:00";
        QTest::newRow("size with leading zero") << 17 << "018" << "clockFontSize" << "18";
        QTest::newRow("fractional size rounds") << 17 << "10.6" << "clockFontSize" << "11";
        QTest::newRow("unreadable size takes default") << 18 << "big" << "countdownFontSize" << "12";
        QTest::newRow("size beyond 255 takes default") << 17 << "300" << "clockFontSize" << "18";
        QTest::newRow("damaged mode word") << 4 << "Unnormal" << "clockMode" << "normal";
        QTest::newRow("leading blanks skipped") << 13 << "  yes" << "chimeEnabled" << "yes";
        QTest::newRow("unknown style kept") << 19 << "極太" << "clockFontStyle" << "極太";
        QTest::newRow("empty font name takes default") << 16 << "" << "countdownFontName" << "Arial Black";
    }
    void fieldsAreNormalisedOnLoad()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QStringList lines = exampleLines();
        lines[line - 1] = text;
        const SettingsRecord r = parseSettingsLines(lines).record;
        const QHash<QString, QString> fields{{QStringLiteral("alarmDate"), r.alarmDate},
                                             {QStringLiteral("alarmTimeText"), r.alarmTimeText},
                                             {QStringLiteral("clockFontSize"), r.clockFontSize},
                                             {QStringLiteral("countdownFontSize"), r.countdownFontSize},
                                             {QStringLiteral("clockMode"), r.clockMode},
                                             {QStringLiteral("chimeEnabled"), r.chimeEnabled},
                                             {QStringLiteral("clockFontStyle"), r.clockFontStyle},
                                             {QStringLiteral("countdownFontName"), r.countdownFontName}};
        QCOMPARE(fields.value(field), expected);
    }

    void positionsAreParsedAndRounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("blanks around") << " 1530 " << std::optional<int>(1530);
        QTest::newRow("negative") << "-60 " << std::optional<int>(-60);
        QTest::newRow("fraction") << " 1530.6 " << std::optional<int>(1531);
        QTest::newRow("beyond 16 bits, wide screen") << " 40000 " << std::optional<int>(40000);
        QTest::newRow("not a number") << "left" << std::optional<int>();
        QTest::newRow("empty") << "" << std::optional<int>();
    }
    void positionsAreParsedAndRounded()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, expected);
        QStringList lines = exampleLines();
        lines[0] = text;
        QCOMPARE(parseSettingsLines(lines).topTwips, expected);
    }

    void placeholderDateSurvivesASaveAsTextZeroT2()
    {
        SettingsRecord r;
        QCOMPARE(r.alarmDate, QStringLiteral("Text2"));
        const QStringList lines = settingsFileLines(r, 0, 0);
        QCOMPARE(lines.mid(4, 3), (QStringList{QStringLiteral("Text"), QString(), QStringLiteral("t2")}));
        QCOMPARE(parseSettingsLines(lines).record.alarmDate, QStringLiteral("Text/0/t2"));
    }

    void codePage932FileKeepsItsJapaneseWords()
    {
        QStringEncoder toCp932("CP932");
        QVERIFY(toCp932.isValid());
        QByteArray file;
        for (const QString& line : exampleLines())
            file += QByteArray(toCp932.encode(line)) + "\r\n";
        QVERIFY(decodeSettingsText(file) != QString::fromUtf8(file));
        const SettingsRecord r = parseSettingsFile(file).record;
        QCOMPARE(r.clockFontName, QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(r.clockFontStyle, QStringLiteral("太字"));
        QCOMPARE(r.countdownFontStyle, QStringLiteral("標準"));
        QCOMPARE(encodeSettingsFile(settingsFileLines(r, 0, 0)).count("太字"), 1);
    }

    void shortAndMissingFilesKeepStartingValues()
    {
        const LoadedSettings shortFile = parseSettingsLines(exampleLines().mid(0, 4));
        QCOMPARE(shortFile.topTwips, 2235);
        QCOMPARE(shortFile.record.clockMode, QStringLiteral("unnormal"));
        QCOMPARE(shortFile.record.alarmDate, QStringLiteral("Text2"));
        QCOMPARE(shortFile.record.clockFontName, QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(shortFile.record.countdownFontSize, QStringLiteral("12"));

        const LoadedSettings missing = missingSettingsFile();
        QVERIFY(!missing.topTwips);
        QCOMPARE(missing.colorText, QString());
        QCOMPARE(missing.record.clockMode, QStringLiteral("normal"));
        QCOMPARE(missing.record.clockFontStyle, QStringLiteral("太字"));
        QCOMPARE(missing.record.countdownFontStyle, QStringLiteral("標準"));
        QCOMPARE(missing.record.clockFontSize, QStringLiteral("18"));
    }

    void aLineBreakInAValueCannotShiftLaterLines()
    {
        SettingsRecord r;
        r.alarmMessage = QStringLiteral("two\nlines");
        const QByteArray file = encodeSettingsFile(settingsFileLines(r, 0, 0));
        QCOMPARE(file.count("\r\n"), 20);
        QCOMPARE(parseSettingsFile(file).record.alarmMessage, QStringLiteral("two lines"));
    }
};

QTEST_GUILESS_MAIN(SettingsCodecTest)
#include "settings_codec_test.moc"
