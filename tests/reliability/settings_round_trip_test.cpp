#include "clock/clock_fixture.h"
#include "clock/settings_store.h"
#include "settings_round_trip.h"
#include "ui/twips.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

using namespace tidewisp;
using namespace tidewisp::test;

namespace {

// Fixed, so that a failure names a file that fails again.
constexpr quint32 seed = 20240501;

class Draw
{
public:
    explicit Draw(quint32 fromSeed) : random_(fromSeed) {}

    int below(int bound) { return static_cast<int>(random_.bounded(bound)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    template <typename T> const T& pick(const QList<T>& items) { return items.at(below(int(items.size()))); }

    // Text a user could type or a file could hold: ASCII, kana and kanji, full-width forms, emoji (a surrogate
    // pair), tabs, quotes and commas.
    QString text(int maxLength)
    {
        static const QList<char32_t> ranges[] = {{U' ', U'~'}, {U'ぁ', U'ん'}, {U'一', U'龠'}, {U'！', U'～'}};
        QString result;
        const int length = below(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            const int kind = below(12);
            if (kind == 0) {
                result += QString::fromUcs4(std::array<char32_t, 1>{char32_t(0x1F600 + below(40))}.data(), 1);
                continue;
            }
            if (kind == 1) {
                result += pick(QList<QChar>{u'\t', u'"', u',', u'\u3000', u'\\', u'/'});
                continue;
            }
            const QList<char32_t>& range = ranges[kind % 4];
            result += QChar(char16_t(range.at(0) + char32_t(below(int(range.at(1) - range.at(0)) + 1))));
        }
        return result;
    }

    // A value as the loader leaves it: never starting with a blank, which the loader skips.
    QString value(int maxLength)
    {
        QString result = text(maxLength);
        while (result.startsWith(u' '))
            result.remove(0, 1);
        return result;
    }

private:
    QRandomGenerator random_;
};

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Settings the dialogs could have produced.
Settings userSettings(Draw& draw)
{
    Settings s;
    s.colourIndex = QString::number(draw.below(10));
    s.clockMode = draw.below(2) ? ClockMode::Alarm : ClockMode::Clock;
    s.alarmDate = QStringLiteral("%1/%2/%3")
                      .arg(draw.between(2025, 2099))
                      .arg(twoDigits(draw.between(1, 12)))
                      .arg(twoDigits(draw.between(1, 28)));
    s.alarmHour = QString::number(draw.between(0, 23));
    s.alarmMinute = twoDigits(draw.between(0, 59));
    s.alarmSecond = twoDigits(draw.between(0, 59));
    s.alarmMessage = draw.value(draw.below(8) ? 40 : 400);
    s.alarmSound =
        draw.below(3) ? QStringLiteral("/home/ユーザー/") + draw.value(20) + QStringLiteral(".wav") : QString();
    s.chimeEnabled = draw.below(2) != 0;
    s.chimeSound = draw.below(2) ? QStringLiteral("/tmp/chime ") + draw.value(10) + QStringLiteral(".wav") : QString();
    const QStringList fonts{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Arial Black"),
                            QStringLiteral("IPAGothic"), QStringLiteral("No Such Font 字体")};
    const QList<BoldItalic> styles{{false, false}, {false, true}, {true, false}, {true, true}};
    s.clockFont = {draw.pick(fonts), double(draw.between(1, 255)), draw.pick(styles)};
    s.countdownFont = {draw.pick(fonts), double(draw.between(1, 255)), draw.pick(styles)};
    return s;
}

// A window position on the fake screen, in pixels.
QPoint userPlace(Draw& draw)
{
    return {draw.between(0, 900), draw.between(0, 700)};
}

QPoint twipsOf(QPoint pixels)
{
    return pixels * twipsPerPixel;
}

// Bytes as a damaged or foreign file may hold them: lines of settings words, numbers and free text, with any
// line ending, in UTF-8 or code page 932, sometimes with bytes changed at random.
QByteArray damagedFile(Draw& draw)
{
    const QStringList words{QString(),
                            QStringLiteral(" "),
                            QStringLiteral("normal"),
                            QStringLiteral("unnormal"),
                            QStringLiteral("2024"),
                            QStringLiteral("5"),
                            QStringLiteral("05"),
                            QStringLiteral("Text"),
                            QStringLiteral("t2"),
                            QStringLiteral("18"),
                            QStringLiteral("018"),
                            QStringLiteral("300"),
                            QStringLiteral("-3"),
                            QStringLiteral("10.5"),
                            QStringLiteral(" 1530 "),
                            QStringLiteral("-60 "),
                            QStringLiteral("1e9"),
                            QStringLiteral("標準"),
                            QStringLiteral("太字・斜体"),
                            QStringLiteral("2024/05/01"),
                            QStringLiteral("  yes")};
    const QStringList breaks{QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    QString text;
    const int lineCount = draw.below(25);
    const QString lineBreak = draw.pick(breaks);
    for (int i = 0; i < lineCount; ++i) {
        text += draw.below(3) ? draw.pick(words) : draw.text(30);
        if (i + 1 < lineCount || draw.below(2))
            text += draw.below(10) ? lineBreak : draw.pick(breaks);
    }
    QByteArray bytes = draw.below(3) ? text.toUtf8() : QStringEncoder("CP932").encode(text);
    for (int flips = draw.below(3) ? 0 : draw.between(1, 4); flips > 0 && !bytes.isEmpty(); --flips)
        bytes[draw.below(int(bytes.size()))] = char(draw.below(256));
    return bytes;
}

} // namespace

class SettingsRoundTripTest : public QObject
{
    Q_OBJECT
private slots:
    // The codec alone, on files as damaged as a disk or an editor can leave them.
    void anyDecodedFileSavesAndLoadsBackTheSameSettings()
    {
        Draw draw(seed);
        for (int i = 0; i < 3000; ++i) {
            const QByteArray bytes = damagedFile(draw);
            const QString fault = roundTripFault(bytes);
            QVERIFY2(
                fault.isEmpty(),
                qPrintable(
                    QStringLiteral("file #%1 (%2): %3").arg(i).arg(QString::fromLatin1(bytes.toHex())).arg(fault)));
        }
    }

    // The placeholder date is cut as it always was, and then stays put.
    void thePlaceholderDateSettlesAfterItsCut()
    {
        QStringList lines = typicalSettingsLines();
        lines[4] = QStringLiteral("Text");
        lines[5] = QString();
        lines[6] = QStringLiteral("t2");
        const QByteArray bytes = settingsFileBytes(lines);
        QCOMPARE(parseSettingsFile(bytes).alarmDate, QStringLiteral("Text/0/t2"));
        QCOMPARE(roundTripFault(bytes), QString());
    }

    // Files the fuzzer found that once came back changed.
    void fuzzerFindingsRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QStringList sizeRoundsToZero = typicalSettingsLines();
        sizeRoundsToZero[16] = QStringLiteral(".4");
        QTest::newRow("font size 0.4") << settingsFileBytes(sizeRoundsToZero);
    }
    void fuzzerFindingsRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(roundTripFault(bytes), QString());
    }

    // The real path: settings a user could have made, read by a fresh start, saved by the running clock from where
    // its window stands, and read again by the next start.
    void everyUserSettingComesBackFromAFreshStart()
    {
        Draw draw(seed + 1);
        for (int i = 0; i < 150; ++i) {
            Settings wanted = userSettings(draw);
            const QPoint firstPlace = userPlace(draw);
            const QPoint movedTo = userPlace(draw);
            const auto check = [&](ClockFixture& clock, QPoint place, const char* when) {
                wanted.topTwips = twipsOf(place).y();
                wanted.leftTwips = twipsOf(place).x();
                const QString fault = firstDifference(wanted, clock.model().settings(), true, true);
                QVERIFY2(
                    fault.isEmpty(),
                    qPrintable(QStringLiteral("settings #%1 %2: %3").arg(i).arg(QString::fromLatin1(when), fault)));
                QCOMPARE(clock.window().pos(), place);
                QVERIFY(clock.fake.boxes.isEmpty());
            };

            ClockFixture clock;
            clock.fake.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0)));
            QVERIFY(SettingsStore(clock.fake.settingsPath()).save(wanted, twipsOf(firstPlace)).saved);
            const QByteArray written = clock.fake.readSettings();
            QVERIFY(clock.start());
            check(clock, firstPlace, "at the first start");
            if (QTest::currentTestFailed())
                return;
            QVERIFY(clock.model().save());
            QCOMPARE(clock.fake.readSettings(), written);

            clock.window().move(movedTo);
            QVERIFY(clock.model().save());
            const QByteArray moved = clock.fake.readSettings();
            clock.app.reset();
            QVERIFY(clock.start());
            check(clock, movedTo, "after a move");
            if (QTest::currentTestFailed())
                return;
            QVERIFY(clock.model().save());
            QCOMPARE(clock.fake.readSettings(), moved);
        }
    }
};

QTEST_MAIN(SettingsRoundTripTest)
#include "settings_round_trip_test.moc"
