/*
 * Tests the settings-file codec and the store that reads and writes it. A sample file is kept as
 * twenty text lines, joined by crlf into bytes, read with parseSettingsFile or parseSettingsLines,
 * and written back through settingsFileLines and encodeSettingsFile so the result can be compared
 * byte for byte. The data-driven tests replace one line of exampleLines and read the result back
 * through fieldTexts, which gives each checked field as the text a file would hold. The store
 * tests work inside temporary folders. One of them forks a child under the nobody identity through
 * asOrdinaryUser, so that folder permissions bind even when the tests run as root.
 */
#include "clock/settings_codec.h"
#include "clock/settings_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace tidewisp;

namespace {
// The first text of up to `longest` characters taken from `chars`, the empty one included, that fails `agrees`.
std::optional<QString> firstDisagreement(const QString& chars, int longest,
                                         const std::function<bool(const QString&)>& agrees)
{
    // Starts from the single empty text, so the round for length 0 checks it before any character
    // is appended. Each round checks every text of the current length and collects their
    // one-character extensions for the next round.
    QStringList texts{QString()};
    for (int length = 0; length <= longest; ++length) {
        QStringList longer;
        for (const QString& text : std::as_const(texts)) {
            // Texts are checked shortest first and in the order of `chars`, so the first failure
            // returned is a smallest failing case. With chars "ab" and longest 1, the order is "",
            // "a", "b".
            if (!agrees(text))
                return text;
            // In the last round the texts are only checked, so no set one character longer than
            // `longest` is ever built.
            if (length < longest) {
                for (const QChar c : chars)
                    longer << text + c;
            }
        }
        // Each round multiplies the set by chars.size(): with 11 characters and longest 4, the
        // last round holds 14641 texts.
        texts = longer;
    }
    // Reached only when every text up to `longest` characters agrees.
    return std::nullopt;
}

QStringList exampleLines()
{
    // The twenty lines in file order: top and left positions written with blanks around them, the
    // colour index, and the mode word ("unnormal" reads as the alarm mode). Then come the alarm
    // date as year, month and day, the time as hour, minute and second, the message, the alarm
    // sound, the chime flag, an empty chime sound, the clock and countdown font names, their
    // sizes, and their style words.
    return {QStringLiteral(" 2235 "),
            QStringLiteral(" 9630 "),
            QStringLiteral("4"),
            QStringLiteral("unnormal"),
            QStringLiteral("2024"),
            QStringLiteral("05"),
            QStringLiteral("01"),
            QStringLiteral("7"),
            QStringLiteral("30"),
            QStringLiteral("00"),
            QStringLiteral("the alarm message"),
            QStringLiteral("/home/user/alarm.wav"),
            QStringLiteral("yes"),
            QString(),
            QStringLiteral("ＭＳ Ｐゴシック"),
            QStringLiteral("Arial Black"),
            QStringLiteral("18"),
            QStringLiteral("12"),
            QStringLiteral("太字"),
            QStringLiteral("標準")};
}

// Puts CR LF after every line including the last, so twenty lines give exactly twenty CR LF pairs,
// the form the round-trip tests expect encodeSettingsFile to write.
QByteArray crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// The exit status of `work` run in a child process that file permissions bind, as they bind a user; the tests may
// run as root, whom they do not.
int asOrdinaryUser(const std::function<int()>& work)
{
    // Flushes every stdio stream before the fork, so the child starts with empty buffers and
    // anything it writes cannot repeat output the parent had pending.
    std::fflush(nullptr);
    const pid_t child = fork();
    // In the child, the group is dropped before the user, because once the user is no longer root
    // the group can no longer be changed. Status 100 reports that dropping failed, so the work
    // never runs with root rights by mistake.
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(100);
        // _exit skips the exit handlers and static destructors of the copied test process. The
        // work's return value becomes the exit status, which only keeps values 0 to 255.
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives -1, which no exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The settings as the file's words would name them, so that one table can check fields of any type.
QHash<QString, QString> fieldTexts(const Settings& s)
{
    // The mode reads as the alarm word only for ClockMode::Alarm and as the normal word otherwise.
    // Sizes go through fontSizeText, so a row can expect "18" or "10.5" as a save would write
    // them.
    return {{QStringLiteral("alarmDate"), s.alarmDate},
            {QStringLiteral("alarmTimeText"), s.alarmTimeText()},
            {QStringLiteral("clockFontSize"), fontSizeText(s.clockFont.pointSize)},
            {QStringLiteral("countdownFontSize"), fontSizeText(s.countdownFont.pointSize)},
            {QStringLiteral("clockMode"), s.clockMode == ClockMode::Alarm ? words::alarmMode : words::normalMode},
            {QStringLiteral("chimeEnabled"), s.chimeEnabled ? words::yes : words::no},
            {QStringLiteral("clockFontStyle"), wordForStyle(s.clockFont.style)},
            {QStringLiteral("countdownFontStyle"), wordForStyle(s.countdownFont.style)},
            {QStringLiteral("countdownFontName"), s.countdownFont.family}};
}
} // namespace

class SettingsCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void exampleFileLoadsAndSavesByteForByte()
    {
        // The bytes are those a save writes, so the same value serves as parser input and as the
        // expected output.
        const QByteArray file = crlf(exampleLines());
        const Settings s = parseSettingsFile(file);
        QCOMPARE(s.topTwips, 2235);
        QCOMPARE(s.leftTwips, 9630);
        QCOMPARE(s.colourIndex, QStringLiteral("4"));
        // The mode line holds "unnormal", which loads as the alarm mode.
        QCOMPARE(s.clockMode, ClockMode::Alarm);
        // The three date lines are joined with slashes, and the three time lines give "7:30:00",
        // with the hour kept as written.
        QCOMPARE(s.alarmDate, QStringLiteral("2024/05/01"));
        QCOMPARE(s.alarmTimeText(), QStringLiteral("7:30:00"));
        QCOMPARE(s.alarmMessage, QStringLiteral("the alarm message"));
        QCOMPARE(s.alarmSound, QStringLiteral("/home/user/alarm.wav"));
        QVERIFY(s.chimeEnabled);
        // The empty fourteenth line loads as an empty chime sound and keeps no default.
        QCOMPARE(s.chimeSound, QString());
        QCOMPARE(s.clockFont, (FaceFont{QStringLiteral("ＭＳ Ｐゴシック"), 18, BoldItalic{true, false}}));
        QCOMPARE(s.countdownFont, (FaceFont{QStringLiteral("Arial Black"), 12, BoldItalic{false, false}}));

        // Line 1 is the top, line 2 the left: a swap would move the window on every start.
        QCOMPARE(encodeSettingsFile(settingsFileLines(s, QPoint(9630, 2235))), file);
    }

    void positionsAreWrittenWithTheirSignPlace()
    {
        // A number that is not negative takes a blank where a minus sign would stand, and every
        // number ends with a blank: 1530 gives " 1530 " and -60 gives "-60 ". A fraction keeps its
        // digits.
        QCOMPARE(positionText(1530), QStringLiteral(" 1530 "));
        QCOMPARE(positionText(-60), QStringLiteral("-60 "));
        QCOMPARE(positionText(0), QStringLiteral(" 0 "));
        QCOMPARE(positionText(12.5), QStringLiteral(" 12.5 "));
    }

    void fieldsAreNormalisedOnLoad_data()
    {
        // Each row names the 1-based file line to replace, the text to put there, the fieldTexts
        // key to look up, and what that field must read as after loading.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one-char month") << 6 << "5"
                                        << "alarmDate"
                                        << "2024/05/01";
        QTest::newRow("one-char day") << 7 << "1"
                                      << "alarmDate"
                                      << "2024/05/01";
        // An empty month loads as "0" and is not padded, unlike "5", which the rows above pad to
        // "05".
        QTest::newRow("empty month") << 6 << ""
                                     << "alarmDate"
                                     << "2024/0/01";
        QTest::newRow("one-char minute") << 9 << "5"
                                         << "alarmTimeText"
                                         << "7:05:00";
        QTest::newRow("one-char second") << 10 << "9"
                                         << "alarmTimeText"
                                         << "7:30:09";
        // Minutes and seconds are padded to two digits, but the hour is kept as written, so "07"
        // stays "07".
        QTest::newRow("hour keeps its zero") << 8 << "07"
                                             << "alarmTimeText"
                                             << "07:30:00";
        QTest::newRow("size with leading zero") << 17 << "018"
                                                << "clockFontSize"
                                                << "18";
        QTest::newRow("half-point size") << 17 << "10.5"
                                         << "clockFontSize"
                                         << "10.5";
        QTest::newRow("quarter-point size") << 18 << "21.75"
                                            << "countdownFontSize"
                                            << "21.75";
        // A size keeps four decimal places, as a save writes it: 10.1234567 rounds to 10.1235.
        QTest::newRow("size kept to the digits a save writes") << 17 << "10.1234567"
                                                               << "clockFontSize"
                                                               << "10.1235";
        // A size that cannot be used falls back to its own font's default: 12 for the countdown
        // and 18 for the clock.
        QTest::newRow("unreadable size takes default") << 18 << "big"
                                                       << "countdownFontSize"
                                                       << "12";
        // A size of 300 points is beyond 255, and 0.4 is below one point, so both rows fall back
        // to the default.
        QTest::newRow("size beyond 255 takes default") << 17 << "300"
                                                       << "clockFontSize"
                                                       << "18";
        QTest::newRow("size below a point takes default") << 17 << ".4"
                                                          << "clockFontSize"
                                                          << "18";
        // The mode word is compared exactly, case included, so "Unnormal" loads as the normal
        // mode.
        QTest::newRow("damaged mode word") << 4 << "Unnormal"
                                           << "clockMode"
                                           << "normal";
        // Blanks are skipped before the chime word is compared, but the comparison keeps case, so
        // "Yes" loads as no.
        QTest::newRow("leading blanks skipped") << 13 << "  yes"
                                                << "chimeEnabled"
                                                << "yes";
        QTest::newRow("chime word other than yes") << 13 << "Yes"
                                                   << "chimeEnabled"
                                                   << "no";
        QTest::newRow("bold italic") << 19 << "太字・斜体"
                                     << "clockFontStyle"
                                     << "太字・斜体";
        QTest::newRow("italic") << 20 << "斜体"
                                << "countdownFontStyle"
                                << "斜体";
        // An empty style falls back to the clock's default bold word, and an empty font name to
        // the default countdown family.
        QTest::newRow("empty style takes default") << 19 << ""
                                                   << "clockFontStyle"
                                                   << "太字";
        QTest::newRow("empty font name takes default") << 16 << ""
                                                       << "countdownFontName"
                                                       << "Arial Black";
    }
    void fieldsAreNormalisedOnLoad()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QStringList lines = exampleLines();
        // Row numbers are 1-based like the file's lines, so one is taken off to get the list
        // index.
        lines[line - 1] = text;
        const QHash<QString, QString> fields = fieldTexts(parseSettingsLines(lines));
        // Checking the key first makes a misspelt field name fail here, instead of comparing the
        // expected text with an empty default.
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
    }

    // The chooser offers half and quarter points; whole sizes keep their plain digits.
    void fractionalSizesComeBackFromASaveByteForByte()
    {
        QStringList lines = exampleLines();
        lines[16] = QStringLiteral("10.5");
        lines[17] = QStringLiteral("21.75");
        const QByteArray file = crlf(lines);
        const Settings s = parseSettingsFile(file);
        QCOMPARE(s.clockFont.pointSize, 10.5);
        QCOMPARE(s.countdownFont.pointSize, 21.75);
        // The save must give back "10.5" and "21.75" exactly, just as the first test shows whole
        // sizes coming back as "18" and "12".
        QCOMPARE(encodeSettingsFile(settingsFileLines(s, QPoint(9630, 2235))), file);
    }

    // A style word the clock does not know (from another program's file, or a later version) was always written
    // back as it was read.
    void anUnknownStyleWordSurvivesASave()
    {
        QStringList lines = exampleLines();
        lines[18] = QStringLiteral("極太");
        const QByteArray file = crlf(lines);
        const Settings s = parseSettingsFile(file);
        // value(18) gives an empty text if the list were shorter, so the comparison fails instead
        // of reading out of range.
        QCOMPARE(settingsFileLines(s, QPoint(9630, 2235)).value(18), QStringLiteral("極太"));
    }

    void positionsAreParsedAndRounded_data()
    {
        // An empty optional means the file gave no usable position.
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("blanks around") << " 1530 " << std::optional<int>(1530);
        QTest::newRow("negative") << "-60 " << std::optional<int>(-60);
        // A fraction rounds to the nearest whole number: 1530.6 gives 1531.
        QTest::newRow("fraction") << " 1530.6 " << std::optional<int>(1531);
        // 40000 is kept although it needs more than 16 bits, while 1e9 yields no position at all.
        QTest::newRow("beyond 16 bits, wide screen") << " 40000 " << std::optional<int>(40000);
        QTest::newRow("far off any screen") << " 1e9 " << std::optional<int>();
        QTest::newRow("not a number") << "left" << std::optional<int>();
        QTest::newRow("empty") << "" << std::optional<int>();
    }
    void positionsAreParsedAndRounded()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, expected);
        QStringList lines = exampleLines();
        // Both position lines get the same text, so one row checks top and left together.
        lines[0] = text;
        lines[1] = text;
        const Settings s = parseSettingsLines(lines);
        QCOMPARE(s.topTwips, expected);
        QCOMPARE(s.leftTwips, expected);
    }

    // BASIC's Val, which reads the saved colour back: the number at the start, however the rest goes on.
    void theLeadingNumberIsReadAsBasicReadsIt_data()
    {
        // Only ASCII blanks are skipped and only ASCII digits count. A sign must touch the number,
        // the number stops at the first other character (an "e" included), and text with no number
        // gives 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << "4" << 4.0;
        QTest::newRow("leading blanks") << " \t 12" << 12.0;
        QTest::newRow("every ASCII blank") << "\t\n\v\f\r 7" << 7.0;
        QTest::newRow("plus") << "+3" << 3.0;
        QTest::newRow("minus") << "-2" << -2.0;
        QTest::newRow("point without fraction") << "12." << 12.0;
        QTest::newRow("fraction without integer") << ".5" << 0.5;
        QTest::newRow("signed fraction") << "-.25" << -0.25;
        QTest::newRow("trailing junk") << "12abc" << 12.0;
        QTest::newRow("a second point") << "3.5.1" << 3.5;
        QTest::newRow("no exponent") << "1e5" << 1.0;
        QTest::newRow("trailing blanks") << "9  " << 9.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks only") << "   " << 0.0;
        QTest::newRow("a word") << "abc" << 0.0;
        QTest::newRow("a point alone") << "." << 0.0;
        QTest::newRow("a sign alone") << "-" << 0.0;
        QTest::newRow("blank after the sign") << "- 5" << 0.0;
        QTest::newRow("two signs") << "+-5" << 0.0;
        QTest::newRow("full-width digits") << "１２" << 0.0;
        QTest::newRow("no-break space first") << "\u00a012" << 0.0;
        QTest::newRow("ideographic space first") << "\u300012" << 0.0;
    }
    void theLeadingNumberIsReadAsBasicReadsIt()
    {
        QFETCH(QString, text);
        // QTEST compares the result with the row's "number" column.
        QTEST(leadingNumber(text), "number");
    }

    // Every short text over the characters that matter gives the number the pattern
    // ^\s*([+-]?(\d+\.?\d*|\.\d+)) takes from it, and the lines a split at \r\n|\r|\n gives.
    void theParsersAgreeWithThePatternsTheyReplace()
    {
        const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
        const auto sameNumber = [&](const QString& text) {
            const QRegularExpressionMatch match = number.match(text);
            return leadingNumber(text) == (match.hasMatch() ? match.captured(1).toDouble() : 0);
        };
        // The eleven characters cover blanks, signs, the point, digits, exponent letters, a
        // no-break space and a full-width digit. All their combinations of up to four characters
        // make 1 + 11 + 121 + 1331 + 14641 = 16105 texts.
        const auto numberFault = firstDisagreement(QStringLiteral(" \t+-.05ex\u00a0１"), 4, sameNumber);
        // On failure, the message shows the shortest text the two disagree on.
        QVERIFY2(!numberFault, qPrintable(numberFault.value_or(QString())));

        // CR LF counts as one break, and a lone CR or LF counts as one break each.
        const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        const auto sameLines = [&](const QString& text) {
            QStringList lines = text.split(lineBreak);
            // A trailing break ends the last line instead of starting an empty one: for "a\r\n"
            // the pattern gives "a" and "", and splitSettingsLines must give only "a". The empty
            // text splits into one empty entry, which this turns into no lines.
            if (lines.last().isEmpty())
                lines.removeLast();
            return splitSettingsLines(text) == lines;
        };
        // Four characters in texts of up to six give 5461 cases.
        const auto linesFault = firstDisagreement(QStringLiteral("a \r\n"), 6, sameLines);
        // Percent encoding shows CR and LF as %0D and %0A, so the failing text can be read in the
        // message.
        QVERIFY2(!linesFault,
                 qPrintable(QString::fromLatin1(linesFault.value_or(QString()).toUtf8().toPercentEncoding())));
    }

    void placeholderDateSurvivesASaveAsTextZeroT2()
    {
        // A default Settings holds the placeholder "Text2" as its alarm date.
        const Settings s;
        QCOMPARE(s.alarmDate, QStringLiteral("Text2"));
        const QStringList lines = settingsFileLines(s, QPoint());
        // Writing splits that date into the year, month and day lines at indexes 4 to 6 as "Text",
        // an empty text and "t2". Reading them back joins them as "Text/0/t2", with the empty
        // month read as 0, as in the "empty month" row.
        QCOMPARE(lines.mid(4, 3), (QStringList{QStringLiteral("Text"), QString(), QStringLiteral("t2")}));
        QCOMPARE(parseSettingsLines(lines).alarmDate, QStringLiteral("Text/0/t2"));
    }

    void codePage932FileKeepsItsJapaneseWords()
    {
        QStringEncoder toCp932("CP932");
        // Fails outright if this Qt build cannot encode code page 932, so the test cannot pass
        // without checking anything.
        QVERIFY(toCp932.isValid());
        QByteArray file;
        for (const QString& line : exampleLines())
            file += QByteArray(toCp932.encode(line)) + "\r\n";
        // Shows the bytes decode differently as UTF-8, so the checks below go through the
        // code-page path.
        QVERIFY(decodeSettingsText(file) != QString::fromUtf8(file));
        const Settings s = parseSettingsFile(file);
        QCOMPARE(s.clockFont.family, QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(s.clockFont.style, (BoldItalic{true, false}));
        QCOMPARE(s.countdownFont.style, (BoldItalic{false, false}));
        // Saved again as UTF-8, each word once.
        const QByteArray saved = encodeSettingsFile(settingsFileLines(s, QPoint()));
        // Finding each word once as UTF-8 bytes shows the save wrote it in UTF-8, and wrote it
        // only once.
        QCOMPARE(saved.count("太字"), 1);
        QCOMPARE(saved.count("標準"), 1);
        QCOMPARE(saved.count("ＭＳ Ｐゴシック"), 1);
    }

    // One line with a damaged byte, or one written on a Windows system among lines saved here, leaves every other
    // line as it was: a line that is valid UTF-8 is UTF-8, any other line code page 932.
    void eachLineIsDecodedOnItsOwn_data()
    {
        QTest::addColumn<QByteArray>("lineBreak");
        // The row's break follows every line, the last one included.
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void eachLineIsDecodedOnItsOwn()
    {
        QFETCH(QByteArray, lineBreak);
        QStringEncoder toCp932("CP932");
        QVERIFY(toCp932.isValid());
        QStringList lines = exampleLines();
        // Index 10 is the message line, given non-ASCII text so that a good UTF-8 line is checked
        // next to the others.
        lines[10] = QStringLiteral("朝の会議です");
        QByteArray file;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Index 11 is the alarm sound line, written as raw bytes. Index 14 is the clock font
            // name line, in code page 932. Every other line is UTF-8.
            if (i == 11)
                file += "/home/user/\xff\xfe.wav"; // no encoding at all: a damaged line
            else if (i == 14)
                file += QByteArray(toCp932.encode(lines.at(i))); // the font name as Windows wrote it
            else
                file += lines.at(i).toUtf8();
            file += lineBreak;
        }
        const Settings s = parseSettingsFile(file);
        QCOMPARE(s.alarmMessage, QStringLiteral("朝の会議です"));
        QCOMPARE(s.clockFont.family, QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(s.clockFont.style, (BoldItalic{true, false}));
        QCOMPARE(s.countdownFont.family, QStringLiteral("Arial Black"));
        // Only the ASCII start and end of the damaged path are checked, because the test does not
        // fix what its bytes decode to.
        QVERIFY(s.alarmSound.startsWith(QStringLiteral("/home/user/")));
        QVERIFY(s.alarmSound.endsWith(QStringLiteral(".wav")));
        // The next save keeps every good line as it was, in UTF-8.
        const QByteArray saved = encodeSettingsFile(settingsFileLines(s, QPoint(9630, 2235)));
        QCOMPARE(saved.count("朝の会議です"), 1);
        QCOMPARE(saved.count("ＭＳ Ｐゴシック"), 1);
        QCOMPARE(saved.count("太字"), 1);
        // The message reads the same after a second load of the saved bytes.
        QCOMPARE(parseSettingsFile(saved).alarmMessage, s.alarmMessage);
        // A byte order mark starts the file, not a line.
        QCOMPARE(parseSettingsFile("\xef\xbb\xbf" + file).topTwips, 2235);
    }

    void shortAndMissingFilesKeepStartingValues()
    {
        // With only the first four lines, the position, colour and mode are read, while the date
        // and both fonts keep their starting values.
        const Settings shortFile = parseSettingsLines(exampleLines().mid(0, 4));
        QCOMPARE(shortFile.topTwips, 2235);
        QCOMPARE(shortFile.clockMode, ClockMode::Alarm);
        QCOMPARE(shortFile.alarmDate, QStringLiteral("Text2"));
        QCOMPARE(shortFile.clockFont, defaultClockFont());
        QCOMPARE(shortFile.countdownFont, defaultCountdownFont());

        // The starting values a missing file gives: the clock face, no position, the design fonts.
        const Settings missing;
        // A missing file gives no position at all, not a position of zero.
        QVERIFY(!missing.topTwips);
        QVERIFY(!missing.leftTwips);
        QCOMPARE(missing.colourIndex, QString());
        QCOMPARE(missing.clockMode, ClockMode::Clock);
        QCOMPARE(missing.clockFont, (FaceFont{QStringLiteral("ＭＳ Ｐゴシック"), 18, BoldItalic{true, false}}));
        QCOMPARE(missing.countdownFont, (FaceFont{QStringLiteral("Arial Black"), 12, BoldItalic{false, false}}));
        // An empty file reads the same as a missing one.
        QCOMPARE(parseSettingsFile(QByteArray()), missing);
    }

    void aLineBreakInAValueCannotShiftLaterLines()
    {
        Settings s;
        // Each CR and each LF inside a value is written as one space, so "two\nlines" comes back
        // as "two lines" and "\r\n" as two spaces.
        s.alarmMessage = QStringLiteral("two\nlines");
        s.chimeSound = QStringLiteral("/tmp/a\r\nb.wav");
        const QByteArray file = encodeSettingsFile(settingsFileLines(s, QPoint()));
        // The file still holds exactly settingsLineCount breaks, one per line.
        QCOMPARE(file.count("\r\n"), settingsLineCount);
        const Settings loaded = parseSettingsFile(file);
        QCOMPARE(loaded.alarmMessage, QStringLiteral("two lines"));
        QCOMPARE(loaded.chimeSound, QStringLiteral("/tmp/a  b.wav"));
        // The fonts after the altered values are read from their own lines, which shows that no
        // later line shifted.
        QCOMPARE(loaded.clockFont, s.clockFont);
    }

    // The store: what the clock reads at start and writes at every save.
    void theStoreReadsWhatItWroteAndStartsFreshWithoutAFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The per-user folder may not exist yet at the first save.
        const SettingsStore store(dir.filePath(QStringLiteral("config/tidewisp/position.www")));
        QCOMPARE(store.load(), Settings{});

        Settings s = parseSettingsFile(crlf(exampleLines()));
        // The point is (left, top), and the file writes top first, so the bytes match the sample
        // file.
        const SaveOutcome first = store.save(s, QPoint(9630, 2235));
        QVERIFY(first.saved);
        // hadPrevious is false because no file existed before this save.
        QVERIFY(!first.hadPrevious);
        QFile file(store.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), crlf(exampleLines()));
        QCOMPARE(store.load(), s);

        s.alarmMessage = QStringLiteral("again");
        // Left -60 and top 0 must come back as given: a negative value and zero both survive a
        // save.
        const SaveOutcome second = store.save(s, QPoint(-60, 0));
        QVERIFY(second.saved);
        QVERIFY(second.hadPrevious);
        const Settings loaded = store.load();
        QCOMPARE(loaded.alarmMessage, QStringLiteral("again"));
        QCOMPARE(loaded.leftTwips, -60);
        QCOMPARE(loaded.topTwips, 0);
    }

    void aReadOnlyProgramFolderStillTakesTheSettingsFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/position.www");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(crlf(exampleLines()));
        file.close();
        // The Permissions flags keep each class of bits in its own hexadecimal digit, with the
        // owner's in the highest. Shifting by 4, 8 and 12 copies the owner's bits to the user,
        // group and other digits: ReadOwner 0x4000 adds 0x0400, 0x0040 and 0x0004.
        const auto all = [](QFileDevice::Permissions p) {
            const int owner = static_cast<int>(p);
            return QFileDevice::Permissions::fromInt(owner | owner >> 4 | owner >> 8 | owner >> 12);
        };
        // The temporary folder is open to everyone so the child can reach inside it. The file can
        // be written by all, but the program folder allows only reading and searching, so no new
        // file can be made there.
        QVERIFY(QFile::setPermissions(dir.path(),
                                      all(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)));
        QVERIFY(QFile::setPermissions(path, all(QFileDevice::ReadOwner | QFileDevice::WriteOwner)));
        QVERIFY(QFile::setPermissions(folder, all(QFileDevice::ReadOwner | QFileDevice::ExeOwner)));
        // The file is the user's own, as settings are: a save never writes over another user's file.
        if (geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);

        const int status = asOrdinaryUser([&] {
            // If the child can still create a file in the folder, the permissions do not bind this
            // process, and the test reports status 2 and is skipped.
            if (QFile probe(folder + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly))
                return 2;
            const SettingsStore store(path);
            Settings s = store.load();
            s.alarmMessage = QStringLiteral("kept");
            const SaveOutcome outcome = store.save(s, QPoint(9630, 2235));
            // Statuses 3 and 4 tell the parent which step failed.
            if (!outcome.saved || !outcome.hadPrevious)
                return 3;
            return store.load().alarmMessage == QStringLiteral("kept") ? 0 : 4;
        });
        // Gives the program folder the temporary folder's permissions again, so QTemporaryDir can
        // remove it.
        QFile::setPermissions(folder, QFile::permissions(dir.path()));
        if (status == 2)
            QSKIP("this process may add files to a read-only folder");
        QCOMPARE(status, 0);
        // The save leaves nothing else in the folder beside the settings file.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("position.www")});
    }

    void theStoreFallsBackWhenTheFileCannotBeRead()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A folder where the file should be.
        const QString path = dir.filePath(QStringLiteral("position.www"));
        // A folder stands at the file's path. Load falls back to the defaults, and save reports
        // that nothing was saved and leaves the folder as it was.
        QVERIFY(QDir().mkpath(path));
        const SettingsStore store(path);
        QCOMPARE(store.load(), Settings{});
        const SaveOutcome outcome = store.save(Settings{}, QPoint());
        QVERIFY(!outcome.saved);
        QVERIFY(QFileInfo(path).isDir());
    }
};

// Runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(SettingsCodecTest)
#include "settings_codec_test.moc"
