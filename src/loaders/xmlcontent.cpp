#include "loaders/xmlcontent.h"

#include "core/filetools.h"
#include "model/ifileloader.h"
#include "model/lexonerror.h"
#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

const QByteArray utf8Mark("\xEF\xBB\xBF");

bool isUtf8Name(const QString& name)
{
    return name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

bool isLatin1Name(const QString& name)
{
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForName(name.toLatin1());
    return encoding && *encoding == QStringConverter::Latin1;
}

/// Where the name of the encoding stands in the declaration that starts the bytes: its start
/// and size; false without one.
bool declaredNameAt(QByteArrayView bytes, qsizetype* at, qsizetype* size)
{
    if (!bytes.startsWith("<?xml"))
        return false;
    const qsizetype end = bytes.indexOf("?>");
    const qsizetype key = end > 0 ? bytes.first(end).indexOf("encoding") : -1;
    if (key < 0)
        return false;
    qsizetype p = key + 8;
    while (p < end && (bytes.at(p) == ' ' || bytes.at(p) == '=' || bytes.at(p) == '\t' || bytes.at(p) == '\n'))
        ++p;
    if (p >= end || (bytes.at(p) != '"' && bytes.at(p) != '\''))
        return false;
    const qsizetype close = bytes.first(end).indexOf(bytes.at(p), p + 1);
    if (close < 0)
        return false;
    *at = p + 1;
    *size = close - p - 1;
    return true;
}

/// The character that starts at text[at], a surrogate pair read as one (a lone surrogate as
/// the replacement character).
char32_t characterAt(QStringView text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    return c.isSurrogate() ? char32_t(QChar::ReplacementCharacter) : char32_t(c.unicode());
}

/// Writes each character beyond Latin-1 in text as a character reference where XML reads one
/// (character data and attribute values), in XML as the writers make it; the position of the
/// first one that stands where no reference can (a name, a comment, a CDATA section, a
/// declaration), -1 where there is none.
qsizetype referenceBeyondLatin1(QString& text)
{
    const auto beyond = [](QChar c) { return c.unicode() > 0xFF; };
    if (std::none_of(text.cbegin(), text.cend(), beyond))
        return -1;
    QString out;
    out.reserve(text.size() + 32);
    const qsizetype size = text.size();
    // Inside a tag: the quote of the attribute value the character is in, if any.
    bool inTag = false;
    QChar quote;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!inTag && c == u'<' && i + 1 < size && (text.at(i + 1) == u'!' || text.at(i + 1) == u'?')) {
            // Markup that holds no references: as a whole.
            const QStringView rest = QStringView(text).sliced(i);
            qsizetype end = -1;
            if (rest.startsWith(u"<!--")) {
                end = rest.indexOf(u"-->");
                end = end < 0 ? -1 : end + 3;
            } else if (rest.startsWith(u"<![CDATA[")) {
                end = rest.indexOf(u"]]>");
                end = end < 0 ? -1 : end + 3;
            } else if (rest.startsWith(u"<?")) {
                end = rest.indexOf(u"?>");
                end = end < 0 ? -1 : end + 2;
            } else {
                // A document type, its internal subset in brackets, its literals in quotes.
                int brackets = 0;
                QChar literal;
                for (qsizetype j = 2; j < rest.size() && end < 0; ++j) {
                    const QChar d = rest.at(j);
                    if (!literal.isNull())
                        literal = d == literal ? QChar() : literal;
                    else if (d == u'"' || d == u'\'')
                        literal = d;
                    else if (d == u'[')
                        ++brackets;
                    else if (d == u']')
                        --brackets;
                    else if (d == u'>' && brackets <= 0)
                        end = j + 1;
                }
            }
            const QStringView markup = end < 0 ? rest : rest.first(end);
            if (const auto found = std::find_if(markup.cbegin(), markup.cend(), beyond); found != markup.cend())
                return i + (found - markup.cbegin());
            out += markup;
            i += markup.size() - 1;
            continue;
        }
        if (!inTag && c == u'<') {
            inTag = true;
        } else if (inTag && quote.isNull() && (c == u'"' || c == u'\'')) {
            quote = c;
        } else if (inTag && c == quote) {
            quote = QChar();
        } else if (inTag && quote.isNull() && c == u'>') {
            inTag = false;
        }
        if (!beyond(c)) {
            out += c;
            continue;
        }
        // Names cannot be written as references.
        if (inTag && quote.isNull())
            return i;
        const char32_t character = characterAt(text, i);
        out += QStringLiteral("&#%1;").arg(uint(character));
        if (QChar::requiresSurrogates(character))
            ++i;
    }
    text = std::move(out);
    return -1;
}

} // namespace

XmlFileEncoding XmlFileEncoding::of(const QByteArray& bytes)
{
    XmlFileEncoding encoding;
    if (bytes.startsWith(utf8Mark)) {
        encoding.byteOrderMark = true;
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding.byteOrderMark = true;
        encoding.form = bytes.at(0) == '\xFF' ? Utf16LE : Utf16BE;
    } else if (bytes.size() >= 2 && bytes.at(0) == '<' && bytes.at(1) == '\0') {
        // Without a mark the first character, always "<", tells the byte order.
        encoding.form = Utf16LE;
    } else if (bytes.size() >= 2 && bytes.at(0) == '\0' && bytes.at(1) == '<') {
        encoding.form = Utf16BE;
    }
    // The first line is enough for the declaration and the line end.
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096));
    QString text;
    if (encoding.form == Utf8) {
        text = QString::fromUtf8(head);
    } else {
        QStringDecoder decoder(encoding.form == Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = decoder(head);
    }
    const qsizetype feed = text.indexOf(u'\n');
    encoding.crlf = feed > 0 && text.at(feed - 1) == u'\r';
    static const QRegularExpression declaration(QStringLiteral(R"(^\x{FEFF}?<\?xml[^>]*encoding=['"]([^'"]*)['"])"));
    const QRegularExpressionMatch match = declaration.match(text);
    if (match.hasMatch())
        encoding.declared = match.captured(1);
    encoding.latin1 = encoding.form == Utf8 && !encoding.byteOrderMark && isLatin1Name(encoding.declared);
    if (encoding.form == Utf8 && (encoding.declared.isEmpty() || isUtf8Name(encoding.declared) || encoding.latin1)) {
        const QByteArrayView rest = encoding.byteOrderMark ? head.sliced(utf8Mark.size()) : head;
        const qsizetype end = rest.startsWith("<?xml") ? rest.indexOf("?>") : -1;
        if (end > 0)
            encoding.declaration = rest.first(end + 2).toByteArray();
    }
    return encoding;
}

QByteArray XmlFileEncoding::utf8Of(const QByteArray& bytes)
{
    qsizetype at = 0;
    qsizetype size = 0;
    if (const XmlFileEncoding encoding = of(bytes); encoding.form != Utf8) {
        bool invalid = false;
        QByteArray utf8 = utf8OfUtf16(bytes, encoding.form, &invalid);
        // Bytes that are no UTF-16 stay as they are, for the readers to refuse.
        if (invalid)
            return bytes;
        if (declaredNameAt(utf8, &at, &size))
            utf8.replace(at, size, "UTF-8");
        return utf8;
    }
    if (!declaredNameAt(bytes, &at, &size)
        || !isLatin1Name(QString::fromLatin1(QByteArrayView(bytes).sliced(at, size))))
        return bytes;
    QByteArray utf8 = QString::fromLatin1(bytes).toUtf8();
    // The declaration is ASCII: the name stands where it stood.
    utf8.replace(at, size, "UTF-8");
    return utf8;
}

QByteArray XmlFileEncoding::utf8OfUtf16(const QByteArray& bytes, Form form, bool* invalid)
{
    QStringDecoder decoder(form == Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (invalid)
        *invalid = decoder.hasError();
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.toUtf8();
}

void XmlFileEncoding::encode(PreparedTranslationFile& prepared) const
{
    if (latin1) {
        QString text = QString::fromUtf8(prepared.bytes);
        const qsizetype beyond = referenceBeyondLatin1(text);
        if (beyond >= 0) {
            const char32_t character = characterAt(text, beyond);
            throw LexonError(LexonErrorCode::Other,
                             QCoreApplication::translate("XmlFileEncoding",
                                                         "The file was not written: it is encoded in %1, which "
                                                         "cannot hold the character %2 (U+%3) of a text.")
                                 .arg(declared, QString::fromUcs4(&character, 1),
                                      QStringLiteral("%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper()),
                             prepared.path, -1);
        }
        QByteArray bytes = text.toLatin1();
        qsizetype at = 0;
        qsizetype size = 0;
        // The file's own declaration in place of the writers'.
        if (!declaration.isEmpty() && bytes.startsWith("<?xml")) {
            const qsizetype end = bytes.indexOf("?>");
            if (end > 0)
                bytes.replace(0, end + 2, declaration);
        } else if (declaredNameAt(bytes, &at, &size)) {
            bytes.replace(at, size, declared.toLatin1());
        }
        if (crlf && prepared.textMode) {
            bytes.replace("\n", "\r\n");
            prepared.textMode = false;
        }
        prepared.bytes = std::move(bytes);
        return;
    }
    if (form == Utf8) {
        // Another program's spelling of the declaration ("utf-8", single quotes) stays.
        if (!declaration.isEmpty() && prepared.bytes.startsWith("<?xml")) {
            const qsizetype end = prepared.bytes.indexOf("?>");
            if (end > 0)
                prepared.bytes.replace(0, end + 2, declaration);
        }
        if (crlf && prepared.textMode) {
            // A raw carriage return is never part of the text: the writers escape it.
            prepared.bytes.replace("\n", "\r\n");
            prepared.textMode = false;
        }
        if (byteOrderMark && !prepared.bytes.startsWith(utf8Mark))
            prepared.bytes.prepend(utf8Mark);
        return;
    }
    if (prepared.textMode && !FileTools::textModeWritesBytesAsGiven)
        prepared.bytes.replace("\r\n", "\n").replace("\n", "\r\n");
    prepared.textMode = false;
    QString text = QString::fromUtf8(prepared.bytes);
    // The writers declare UTF-8; the file names the encoding its bytes are in.
    const QString name =
        declared.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive) ? declared : QStringLiteral("UTF-16");
    static const QRegularExpression utf8Declaration(QStringLiteral(R"(^(<\?xml[^>]*encoding=['"])UTF-8(['"]))"),
                                                    QRegularExpression::CaseInsensitiveOption);
    text.replace(utf8Declaration, QStringLiteral("\\1") + name + QStringLiteral("\\2"));
    QStringEncoder encoder(form == Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                           byteOrderMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    prepared.bytes = encoder(text);
}
