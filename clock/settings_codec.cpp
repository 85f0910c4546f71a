#include "clock/settings_codec.h"

#include "clock/font_style.h"

#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace tidewisp {

namespace {

QString trimmedStart(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

std::optional<int> positionFromText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Far outside any screen: damaged, not a wide desktop.
    if (std::abs(value) > 15.0 * 1'000'000)
        return std::nullopt;
    return static_cast<int>(std::lround(value));
}

QString padOneChar(const QString& part)
{
    return part.size() == 1 ? u'0' + part : part;
}

QString datePart(const QString& part)
{
    const QString padded = padOneChar(part);
    return padded.isEmpty() ? QStringLiteral("0") : padded;
}

QString numberText(double value)
{
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

} // namespace

QString positionText(double twips)
{
    const QString digits = numberText(twips);
    return (twips < 0 ? digits : u' ' + digits) + u' ';
}

QStringList settingsFileLines(const Settings& r, QPoint placeTwips)
{
    const QString& date = r.alarmDate;
    return {positionText(placeTwips.y()),
            positionText(placeTwips.x()),
            r.colourIndex,
            r.clockMode == ClockMode::Alarm ? words::alarmMode : words::normalMode,
            date.left(4),
            date.mid(5, 2),
            date.right(2),
            r.alarmHour,
            r.alarmMinute,
            r.alarmSecond,
            r.alarmMessage,
            r.alarmSound,
            r.chimeEnabled ? words::yes : words::no,
            r.chimeSound,
            r.clockFont.family,
            r.countdownFont.family,
            fontSizeText(r.clockFont.pointSize),
            fontSizeText(r.countdownFont.pointSize),
            storedStyleWord(r.clockFont),
            storedStyleWord(r.countdownFont)};
}

QByteArray encodeSettingsFile(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        QString oneLine = line;
        // A line break inside a value would shift every later line; store it as a blank.
        oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
        bytes += oneLine.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

QString decodeSettingsText(const QByteArray& bytes)
{
    // Line by line: a file saved here after a Windows one may mix the two, and one damaged byte must not turn every
    // other line into mojibake that the next save would keep. A line break is the same byte in both encodings, and
    // neither uses it inside a character, so lines that are not UTF-8 are decoded together with their breaks.
    QString text;
    text.reserve(bytes.size());
    qsizetype notUtf8From = -1;
    const auto decodeNotUtf8 = [&](qsizetype end) {
        if (notUtf8From < 0)
            return;
        const QByteArrayView run(bytes.constData() + notUtf8From, end - notUtf8From);
        QStringDecoder cp932("CP932", QStringDecoder::Flag::Stateless);
        text += cp932.isValid() ? cp932.decode(run) : QString::fromLatin1(run);
        notUtf8From = -1;
    };
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        qsizetype next = end;
        if (next < bytes.size() && bytes.at(next) == '\r')
            ++next;
        if (next < bytes.size() && bytes.at(next) == '\n')
            ++next;
        // A byte order mark is no part of the first line; elsewhere it is kept as the character it is.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            start == 0 ? QStringDecoder::Flag::Stateless
                                       : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString line = utf8.decode(QByteArrayView(bytes.constData() + start, end - start));
        if (utf8.hasError()) {
            if (notUtf8From < 0)
                notUtf8From = start;
        } else {
            decodeNotUtf8(start);
            text += line;
            text += QLatin1String(bytes.constData() + end, next - end);
        }
        start = next;
    }
    decodeNotUtf8(bytes.size());
    return text;
}

QStringList splitSettingsLines(const QString& text)
{
    // CR LF, CR and LF each end a line.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r' && text.at(i) != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    // The break after the last line does not start another one.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

double leadingNumber(const QString& text)
{
    // ASCII blanks and digits only, as BASIC reads them: a full-width digit or a no-break space ends the number.
    const auto isBlank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && isBlank(text.at(i)))
        ++i;
    const qsizetype start = i;
    if (i < size && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype integerStart = i;
    while (i < size && isDigit(text.at(i)))
        ++i;
    const bool hasInteger = i > integerStart;
    // "12", "12." and "12.5" have digits before the point; without them, digits must follow it (".5").
    if (i < size && text.at(i) == u'.' && (hasInteger || (i + 1 < size && isDigit(text.at(i + 1))))) {
        ++i;
        while (i < size && isDigit(text.at(i)))
            ++i;
    } else if (!hasInteger) {
        return 0;
    }
    return QStringView(text).mid(start, i - start).toDouble();
}

Settings parseSettingsLines(const QStringList& rawLines)
{
    QStringList lines;
    for (const QString& line : rawLines)
        lines << trimmedStart(line);
    const auto has = [&](int lineNumber) { return lines.size() >= lineNumber; };
    const auto line = [&](int lineNumber) { return has(lineNumber) ? lines.at(lineNumber - 1) : QString(); };
    const auto textOr = [&](int lineNumber, const QString& fallback) {
        return has(lineNumber) && !line(lineNumber).isEmpty() ? line(lineNumber) : fallback;
    };
    const auto sizeOr = [&](int lineNumber, double fallback) {
        // Half and quarter points (10.5, 21.75) are sizes the user chose; they are kept to the digits a save
        // writes, so that what is loaded is what the next save puts back. Below a point no text can be read.
        const auto size = fontSizeFromText(line(lineNumber));
        const auto kept = size ? fontSizeFromText(fontSizeText(*size)) : std::nullopt;
        return kept && *kept >= 1 ? *kept : fallback;
    };
    const auto fontFrom = [&](int nameLine, const QString& name, int sizeLine, double size, int styleLine,
                              BoldItalic style) {
        FaceFont font{textOr(nameLine, name), sizeOr(sizeLine, size), style, QString()};
        const QString word = line(styleLine);
        if (const auto known = styleFromWord(word))
            font.style = *known;
        else
            font.unknownStyleWord = word;
        return font;
    };

    Settings r;
    r.topTwips = positionFromText(line(1));
    r.leftTwips = positionFromText(line(2));
    r.colourIndex = line(3);

    // Only the two mode words mean anything; a damaged word would leave the clock without a running tick.
    r.clockMode = line(4) == words::alarmMode ? ClockMode::Alarm : ClockMode::Clock;

    if (has(7))
        r.alarmDate = datePart(line(5)) + u'/' + datePart(line(6)) + u'/' + datePart(line(7));
    r.alarmHour = line(8);
    r.alarmMinute = padOneChar(line(9));
    r.alarmSecond = padOneChar(line(10));

    r.alarmMessage = line(11);
    r.alarmSound = line(12);
    r.chimeEnabled = line(13) == words::yes;
    r.chimeSound = line(14);
    r.clockFont = fontFrom(15, fontdefaults::clockName, 17, fontdefaults::clockSize, 19, fontdefaults::clockStyle);
    r.countdownFont =
        fontFrom(16, fontdefaults::countdownName, 18, fontdefaults::countdownSize, 20, fontdefaults::countdownStyle);
    return r;
}

Settings parseSettingsFile(const QByteArray& bytes)
{
    return parseSettingsLines(splitSettingsLines(decodeSettingsText(bytes)));
}

} // namespace tidewisp
