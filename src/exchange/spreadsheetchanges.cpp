#include "exchange/spreadsheetchanges.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace spreadsheetchanges {

namespace {

/// The byte Windows-1252 writes for the character; none for a character it has no byte for.
/// The bytes 0x80 to 0x9F it leaves undefined are read as the control characters of the same
/// number, as spreadsheet programs read them.
std::optional<char> windows1252Byte(char16_t c)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return char(0x80 + i);
    return std::nullopt;
}

/// A number as a spreadsheet reads one typed or read from CSV, with "." or "," as the decimal
/// sign; none for any other text.
std::optional<double> numberValue(QString text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+(?:[.,][0-9]*)?|[.,][0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

bool looksCut(const QString& cell, const QString* held)
{
    if (cell.size() == kCellLimit)
        return true;
    // A cut between the halves of a pair that keeps the first.
    if (!cell.isEmpty() && cell.back().isHighSurrogate())
        return true;
    // A program that counts characters, not units, cuts a text of pairs further on.
    if (cell.size() > kCellLimit && cell.toUcs4().size() == kCellLimit)
        return true;
    // A cut inside a pair that drops its first half leaves one unit fewer: known by the
    // project's text going on past it.
    return held && cell.size() == kCellLimit - 1 && held->size() > cell.size();
}

bool isNumberGuess(const QString& cell, const QString& held)
{
    if (cell == held)
        return false;
    const std::optional<double> guessed = numberValue(cell);
    if (!guessed)
        return false;
    const std::optional<double> typed = numberValue(held);
    return typed && *typed == *guessed;
}

bool lostCarriageReturns(const QString& cell, const QString& held)
{
    return held.contains(QLatin1String("\r\n"))
        && QString(held).replace(QLatin1String("\r\n"), QLatin1String("\n")) == cell;
}

QString misDecodedByteOrderMark()
{
    return QStringLiteral("\u00EF\u00BB\u00BF");
}

QString misDecodedUtf8(const QString& cell)
{
    QByteArray bytes;
    bytes.reserve(cell.size());
    bool high = false;
    for (const QChar c : cell) {
        const std::optional<char> byte = windows1252Byte(c.unicode());
        if (!byte)
            return QString();
        high = high || quint8(*byte) >= 0x80;
        bytes.append(*byte);
    }
    if (!high)
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

} // namespace spreadsheetchanges
