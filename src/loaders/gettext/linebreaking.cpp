#include "loaders/gettext/linebreaking.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "loaders/gettext/fnbunilbrk.h"

bool isSpecialMultibyteCharset(const QString& charset)
{
    static const QStringList names{QStringLiteral("EUC-JP"), QStringLiteral("GB2312"), QStringLiteral("GBK"),
                                   QStringLiteral("EUC-TW"), QStringLiteral("BIG5"),   QStringLiteral("EUC-KR"),
                                   QStringLiteral("CP949"),  QStringLiteral("JOHAB")};
    return names.contains(charset);
}

namespace {

/// The code points below this are the letters of most alphabets (Latin, Greek, Cyrillic,
/// Armenian, Hebrew, Arabic and others): their widths are asked of the library once.
constexpr char16_t kTabledWidths = 0x800;

/// fnb_uc_width of each code point below kTabledWidths.
const std::array<qint8, kTabledWidths>& tabledWidths(bool cjk)
{
    static const auto tables = [] {
        std::array<std::array<qint8, kTabledWidths>, 2> made{};
        for (int east = 0; east < 2; ++east) {
            for (char16_t codePoint = 0; codePoint < kTabledWidths; ++codePoint)
                made[east][codePoint] = qint8(fnb_uc_width(codePoint, east != 0));
        }
        return made;
    }();
    return tables[cjk ? 1 : 0];
}

} // namespace

int displayWidth(QStringView text, bool cjk)
{
    // Printable ASCII is one column in every encoding; most characters are such.
    int width = 0;
    const std::array<qint8, kTabledWidths>* tabled = nullptr;
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
#ifdef __SSE2__
        // Eight code units at a time while all of them are printable ASCII (compared as
        // signed: units from 0x8000 up are below 0x20 so).
        while (i + 8 <= size) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(block, _mm_set1_epi16(0x1f)),
                                                    _mm_cmplt_epi16(block, _mm_set1_epi16(0x7f)));
            if (_mm_movemask_epi8(printable) != 0xffff)
                break;
            width += 8;
            i += 8;
        }
        if (i == size)
            break;
#endif
        const char16_t unit = units[i];
        if (unit >= 0x20 && unit < 0x7f) {
            ++width;
            continue;
        }
        if (unit < kTabledWidths) {
            if (!tabled)
                tabled = &tabledWidths(cjk);
            width += (*tabled)[unit];
            continue;
        }
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
            codePoint = QChar::surrogateToUcs4(unit, units[++i]);
        else if (QChar::isSurrogate(unit))
            codePoint = QChar::ReplacementCharacter; // as QString::toUcs4 reads a lone one
        width += fnb_uc_width(codePoint, cjk);
    }
    return width;
}

bool fitsUnbroken(QStringView text, int width, bool cjk)
{
    // The line breaking cuts a line only where the columns so far exceed the width (controls
    // count none), and after the characters of a mandatory break (of those, only the ones a
    // PO file's lines end with). No character is wider than
    // two columns: most texts fit at that count, without asking each character's width.
    qsizetype plain = 0;
    qsizetype others = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x20 && unit < 0x7f) {
            ++plain;
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(unit))
            return false; // the UTF-8 the breaking reads would hold another character
        else if (unit >= 0x0A && unit <= 0x0D)
            return false;
        ++others;
    }
    if (plain + 2 * others <= width)
        return true;
    qsizetype columns = plain;
    for (qsizetype i = 0; i < text.size() && columns <= width; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x20 && unit < 0x7f)
            continue;
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit))
            codePoint = QChar::surrogateToUcs4(unit, text[++i].unicode());
        columns += std::max(0, fnb_uc_width(codePoint, cjk));
    }
    return columns <= width;
}

bool canBreak(QStringView text, bool cjk)
{
    const QByteArray utf8 = text.toUtf8();
    return fnb_can_break(reinterpret_cast<const uint8_t*>(utf8.constData()), size_t(utf8.size()), cjk);
}

QStringList lineBreakPieces(const QString& text, int width, int startColumn, int endColumns, const QByteArray& marks,
                            bool cjk)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return {};
    const QByteArray breaks = lineBreaks(utf8, text, width, startColumn, endColumns, marks, cjk);

    // Every piece keeps a U+FEFF at its start: QString::fromUtf8 would take it for a
    // byte-order mark and drop it.
    const auto piece = [&utf8](qsizetype from, qsizetype to) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return QString(decoder(QByteArrayView(utf8.constData() + from, to - from)));
    };
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 1; i < utf8.size(); ++i) {
        if (breaks.at(i) == '!' || breaks.at(i) == '|') {
            pieces.append(piece(start, i));
            start = i;
        }
    }
    pieces.append(piece(start, utf8.size()));
    return pieces;
}

QByteArray lineBreaks(const QByteArray& utf8, const QString& text, int width, int startColumn, int endColumns,
                      const QByteArray& marks, bool cjk)
{
    if (utf8.isEmpty())
        return {};
    // The writer marks UTF-16 positions; the library reads one mark per UTF-8 byte, on the
    // first byte of each character.
    QByteArray byteMarks;
    if (!marks.isEmpty() && marks.size() == text.size()) {
        byteMarks = QByteArray(utf8.size(), ' ');
        qsizetype byte = 0;
        qsizetype pos = 0;
        while (pos < text.size() && byte < byteMarks.size()) {
            byteMarks[byte] = marks.at(pos);
            const bool pair =
                text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate();
            const char32_t code =
                pair ? QChar::surrogateToUcs4(text.at(pos), text.at(pos + 1)) : char32_t(text.at(pos).unicode());
            // A lone surrogate becomes U+FFFD, three bytes, in toUtf8.
            byte += code < 0x80 ? 1 : code < 0x800 ? 2 : (code < 0x10000 || !pair) ? 3 : 4;
            pos += pair ? 2 : 1;
        }
        if (byte != utf8.size())
            byteMarks.clear(); // cannot happen for valid text; never misplace a mark
    }

    // A PO file's lines end at line feeds alone, which the writer escapes: a character that
    // ends a line elsewhere (NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR) is text here, and no
    // line may be cut after it that fits. The library reads each as a combining mark of the
    // same length instead: no columns, and no break before it.
    const QByteArray* broken = &utf8;
    QByteArray plain;
    if (utf8.contains("\xC2\x85") || utf8.contains("\xE2\x80\xA8") || utf8.contains("\xE2\x80\xA9")) {
        plain = utf8;
        plain.replace("\xC2\x85", "\xCC\x80")
            .replace("\xE2\x80\xA8", "\xE2\x83\x90")
            .replace("\xE2\x80\xA9", "\xE2\x83\x91");
        broken = &plain;
    }
    QByteArray breaks(utf8.size(), 'x');
    fnb_u8_width_linebreaks(reinterpret_cast<const uint8_t*>(broken->constData()), size_t(broken->size()), width,
                            startColumn, endColumns, byteMarks.isEmpty() ? nullptr : byteMarks.constData(), cjk,
                            breaks.data());
    return breaks;
}
