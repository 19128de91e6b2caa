/*
 * Turns away a workbook whose markup or size is unacceptable, with a message for the user. Each
 * markup part is first brought to UTF-8, then scanned for a document type or an undefined
 * reference; the first fault ends the check. The scan is no parser: it hops from one '<' or '&' to
 * the next and ignores tag names and nesting. The size check shares no state with this and needs
 * byte counts alone, so it can run before expansion, while the markup check works on expanded
 * contents.
 */
#include "exchange/workbookmarkup.h"

#include <QStringDecoder>

namespace workbook {

namespace {

int lineAt(const QByteArray& text, qsizetype offset)
{
    return int(QByteArrayView(text).first(offset).count('\n')) + 1;
}

bool isXmlCharacter(qint64 c)
{
    // The gaps leave out the surrogates (0xD800 to 0xDFFF), 0xFFFE, 0xFFFF and most control
    // characters, so "&#0;" counts as undefined.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

/// Whether the reference between '&' and ';' is one XML defines: the five named entities or a
/// character reference to a character of XML.
bool isDefinedReference(QByteArrayView name)
{
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
        return true;
    // The lower bound makes name[1] readable below; the upper one leaves at most nine digits,
    // which cannot overflow a qint64.
    if (name.size() < 2 || name[0] != '#' || name.size() > 10)
        return false;
    const bool hex = name[1] == 'x';
    const QByteArrayView digits = name.sliced(hex ? 2 : 1);
    bool ok = false;
    const qint64 value = digits.toByteArray().toLongLong(&ok, hex ? 16 : 10);
    // The conversion accepts a sign, which a reference may not have, hence the test of the first
    // digit. For "#x41" the digits "41" give 65, which passes.
    return ok && !digits.isEmpty() && digits[0] != '+' && digits[0] != '-' && isXmlCharacter(value);
}

/// The markup as UTF-8, from UTF-8 with or without a byte-order mark or UTF-16 with one; false
/// with the line of the first bytes that are not such text.
bool utf8Markup(const QByteArray& bytes, QByteArray& text, int& badLine)
{
    const bool utf16le = bytes.startsWith("\xFF\xFE");
    if (utf16le || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(utf16le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(QByteArrayView(bytes).sliced(2));
        text = decoded.toUtf8();
        badLine = int(decoded.count(QLatin1Char('\n'))) + 1;
        // An odd byte count means half a UTF-16 unit is left at the end.
        return !decoder.hasError() && bytes.size() % 2 == 0;
    }
    text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (QByteArrayView(text).isValidUtf8())
        return true;
    // A line feed never lies inside a sequence: the line at fault is the first that fails.
    qsizetype start = 0;
    for (int number = 1;; ++number) {
        const qsizetype end = text.indexOf('\n', start);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(QByteArrayView(text).sliced(start, (end < 0 ? text.size() : end) - start));
        // The text as a whole has already failed, so if no earlier line did, the last one is at
        // fault; this also ends the loop.
        if (decoder.hasError() || end < 0) {
            badLine = number;
            return false;
        }
        start = end + 1;
    }
}

/// What is wrong with the markup (its DOCTYPE, an undefined entity), with the line; empty when
/// nothing is.
QString markupFault(const QByteArray& text, int& line)
{
    const auto skipTo = [&text](qsizetype& at, const char* end) {
        const qsizetype found = text.indexOf(end, at);
        // Without an end mark the position moves to the end of the text, which ends the scan
        // without a fault.
        at = found < 0 ? text.size() : found + qsizetype(qstrlen(end));
    };
    const char* const data = text.constData();
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size;) {
        // Only markup and references matter: run to the next of them.
        while (at < size && data[at] != '<' && data[at] != '&')
            ++at;
        if (at >= size)
            break;
        if (data[at] == '<') {
            const QByteArrayView rest = QByteArrayView(data + at, size - at);
            // Comments and CDATA sections also begin with "<!", so they must be ruled out before
            // that test.
            if (rest.startsWith("<!--")) {
                skipTo(at, "-->");
            } else if (rest.startsWith("<![CDATA[")) {
                skipTo(at, "]]>");
            } else if (rest.startsWith("<?")) {
                skipTo(at, "?>");
            } else if (rest.startsWith("<!")) {
                line = lineAt(text, at);
                return QStringLiteral("declares a document type (<!DOCTYPE ...>), which a workbook does not hold; "
                                      "its entities are not read");
            } else {
                // Only the '<' is passed, so references inside the tag's attribute values are
                // still checked.
                ++at;
            }
            continue;
        }
        const qsizetype end = text.indexOf(';', at);
        const QByteArrayView name =
            end < 0 || end - at > 32 ? QByteArrayView() : QByteArrayView(data + at + 1, end - at - 1);
        if (!isDefinedReference(name)) {
            line = lineAt(text, at);
            const QByteArray shown = end < 0 || end - at > 32 ? text.mid(at, 12) + "..." : text.mid(at, end - at + 1);
            return QStringLiteral("refers to the entity \u201C%1\u201D, which XML does not define")
                .arg(QString::fromUtf8(shown));
        }
        at = end + 1;
    }
    return QString();
}

} // namespace

bool checkMarkup(const QList<Part>& parts, QString& error)
{
    for (const Part& part : parts) {
        // Parts with other extensions pass without being looked at.
        if (!part.name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
            && !part.name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive))
            continue;
        QByteArray text;
        int line = 0;
        if (!utf8Markup(part.content, text, line)) {
            error = QStringLiteral("The workbook's part %1 is not UTF-8 text: line %2 holds bytes that are no "
                                   "characters. No text is imported.")
                        .arg(part.name)
                        .arg(line);
            return false;
        }
        const QString fault = markupFault(text, line);
        if (!fault.isEmpty()) {
            error = QStringLiteral("The workbook's part %1 %2 (line %3). No text is imported.")
                        .arg(part.name, fault)
                        .arg(line);
            return false;
        }
    }
    return true;
}

bool expansionInProportion(qint64 declared, qint64 archiveSize, QString& error)
{
    // The larger allowance wins: an archive of 100 KiB may still expand to 64 MiB, one of 1 MiB to
    // 100 MiB.
    if (declared <= kFreeExpansion || declared <= archiveSize * kMaxExpansion)
        return true;
    error = QStringLiteral("The workbook cannot be read: its %1 bytes expand to %2 MiB, more than a workbook of its "
                           "size holds (at most %3 times its size beyond %4 MiB). It is not expanded.")
                .arg(archiveSize)
                .arg(declared >> 20)
                .arg(kMaxExpansion)
                .arg(kFreeExpansion >> 20);
    return false;
}

} // namespace workbook
