#include "loaders/gettext/pofile.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/gstringconverter.h"
#include "core/glogstream.h"
#include "core/strictutf8.h"
#include "loaders/gettext/pluralforms.h"
#include "loaders/gettext/polinereader.h"
#include "loaders/gettext/poparser.h"
#include "loaders/gettext/powriter.h"
#include "model/lexonerror.h"

#include <QCoreApplication>

#include <algorithm>

QString POFile::headerCharset(const POHeader& header)
{
    const QString contentType = header.field(QStringLiteral("Content-Type"), QString());
    static const QString marker = QStringLiteral("; charset=");
    const qsizetype at = contentType.indexOf(marker);
    if (at < 0)
        return QStringLiteral("UTF-8");
    const QString charset = contentType.mid(at + marker.size()).trimmed();
    // Template files (.pot) carry the placeholder until a translator fills it in.
    if (charset == QLatin1String("CHARSET"))
        return QStringLiteral("UTF-8");
    return charset;
}

QString POFile::headerLanguage(const POHeader& header)
{
    return header.field(QStringLiteral("Language"), QString());
}

void POFile::clear()
{
    m_header.clear();
    m_entries.clear();
    m_obsoleteEntries.clear();
    m_wrapWidth = -1;
    m_lineEnds = LineEnds::None;
    m_byteOrderMark = false;
    m_utf8DeclaredOtherwise = false;
}

namespace {

/// The name of a wide Unicode encoding the bytes are in (told by a byte-order mark, or by
/// the zero bytes around the first character), or an empty string.
QString wideEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)))
        return QStringLiteral("UTF-32LE");
    if (bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        return QStringLiteral("UTF-32BE");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    if (bytes.size() >= 2 && bytes.at(0) != 0 && bytes.at(1) == 0)
        return QStringLiteral("UTF-16LE");
    if (bytes.size() >= 2 && bytes.at(0) == 0 && bytes.at(1) != 0)
        return QStringLiteral("UTF-16BE");
    return QString();
}

bool isUtf8Name(const QString& charset)
{
    return charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

/// Whether bytes whose header names another charset are UTF-8: they hold characters beyond
/// ASCII and every one is well-formed UTF-8, which text in a single-byte or East Asian charset
/// practically never is. Such a file decoded as its header says would show every such
/// character as several, and a save would cut its sequences apart or mix charsets in it.
bool holdsUtf8DeclaredOtherwise(const QString& charset, const QByteArray& bytes)
{
    if (isUtf8Name(charset))
        return false;
    const bool beyondAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) != 0; });
    return beyondAscii && firstInvalidUtf8Byte(bytes) < 0;
}

/// The first lines of the file, where the header pass looks first: whole lines of at least
/// size bytes, or all of the file.
QByteArray headerPassPart(const QByteArray& bytes, qsizetype size)
{
    const qsizetype feed = bytes.size() > size ? bytes.indexOf('\n', size) : -1;
    return feed < 0 ? bytes : bytes.left(feed + 1);
}

} // namespace

QString POFile::headerPassCharset(const QByteArray& bytes, const QString& path)
{
    // Every byte decodes as ISO-8859-1, so the header's ASCII lines can be read whatever
    // the file's real charset is. The header stands at the top: the pass reads the first
    // lines, and the whole file only when it did not find the header followed by more.
    // A pass over whole lines that stops at the header with lines after it stops there
    // over any longer part too: the first part is small, most headers fit in it.
    const QString latin1 = QStringLiteral("ISO-8859-1");
    POParser parser(path);
    parser.setHeaderPass(true);
    bool stoppedAtHeader = false;
    qsizetype read = 0;
    for (const qsizetype size : {qsizetype(8 * 1024), qsizetype(64 * 1024)}) {
        const QByteArray head = headerPassPart(bytes, size);
        stoppedAtHeader = !parser.parse(head, latin1) && !parser.reader().atEnd();
        read = head.size();
        if (stoppedAtHeader || read == bytes.size())
            break;
    }
    if (!stoppedAtHeader && read < bytes.size())
        parser.parse(bytes, latin1);
    return parser.file().charset();
}

POFile POFile::load(const QString& path)
{
    return fromBytes(FileTools::readFile(path, false), path);
}

POFile POFile::fromBytes(QByteArray bytes, const QString& path)
{
    return parseBytes(std::move(bytes), path, nullptr, nullptr, Keep::All, nullptr);
}

POFile POFile::fromBytes(QByteArray bytes, const QString& path, Layout* found, Keep keep, EntrySink* sink)
{
    return parseBytes(std::move(bytes), path, found, nullptr, keep, sink);
}

POFile POFile::fromKnownBytes(QByteArray bytes, const QString& path, const Layout& known, Keep keep, EntrySink* sink)
{
    return parseBytes(std::move(bytes), path, nullptr, &known, keep, sink);
}

POFile POFile::parseBytes(QByteArray bytes, const QString& path, Layout* found, const Layout* known, Keep keep,
                          EntrySink* sink)
{
    const QString wide = wideEncoding(bytes);
    if (!wide.isEmpty()) {
        throw LexonError(LexonErrorCode::UnreadableFile,
                         QStringLiteral("The file is encoded in %1. A PO file must use a charset that is "
                                        "compatible with ASCII, such as UTF-8; convert it and load it again.")
                             .arg(wide),
                         path, -1);
    }
    // A UTF-8 byte-order mark would otherwise make the first line, read as ISO-8859-1 in the
    // header pass, an unexpected token. It is written back on saving.
    const bool byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (byteOrderMark)
        bytes.remove(0, 3);
    // The parse sees line feeds only; a save writes the lines with the file's own line ends.
    const LineEnds lineEnds = POLineReader::normaliseLineEnds(&bytes);
    POParser parser(path);
    parser.setKeepingReferences(keep == Keep::All);
    QString charset;
    bool utf8DeclaredOtherwise = false;
    if (known) {
        charset = known->charset;
        utf8DeclaredOtherwise = known->utf8DeclaredOtherwise;
        parser.setMeasuring(false);
    } else {
        charset = headerPassCharset(bytes, path);
        utf8DeclaredOtherwise = holdsUtf8DeclaredOtherwise(charset, bytes);
        if (utf8DeclaredOtherwise)
            charset = QStringLiteral("UTF-8");
    }
    parser.setEntrySink(sink);
    parser.parse(bytes, charset);
    POFile file = parser.takeFile();
    if (known)
        file.setWrapWidth(known->wrapWidth);
    if (found)
        *found = Layout{charset, utf8DeclaredOtherwise, file.wrapWidth(), parser.reader().measure()};
    file.setLineEnds(lineEnds);
    file.setByteOrderMark(byteOrderMark);
    file.m_utf8DeclaredOtherwise = utf8DeclaredOtherwise;
    file.m_headerLines = parser.headerLines();
    return file;
}

void POFile::save(const QString& path) const
{
    // Written through a save file: a failed write leaves the old file as it was. The line
    // ends are in the text already.
    FileTools::writeFile(path, encoded(path), false);
}

EncoderError POFile::encodeFailure(const QString& path, const QString& charset)
{
    return EncoderError(QCoreApplication::translate("EncoderError",
                                                    "Failed to save file '%1' with encoding '%2': Unsupported "
                                                    "character in translation data.")
                            .arg(path, charset));
}

QByteArray POFile::encoded(const QString& path, qsizetype sizeHint) const
{
    const QString fileCharset = charset();
    const bool utf8 = fileCharset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    POWriter writer(fileCharset);
    if (utf8) {
        // UTF-8 is written a piece at a time, as encoding the whole text would give it.
        QByteArray bytes;
        bytes.reserve(sizeHint > 0 ? sizeHint : 0);
        if (m_byteOrderMark)
            bytes.append("\xEF\xBB\xBF");
        writer.setUtf8Output(&bytes, lineEnd());
        writer.writeFile(*this);
        writer.finishOutput();
        if (!writer.utf8Failed())
            return bytes;
        throw encodeFailure(path, fileCharset);
    }
    QString text;
    writer.setTextOutput(&text, lineEnd());
    writer.writeFile(*this);
    GStringEncoder encoder(fileCharset);
    bool failed = false;
    QByteArray bytes = encoder.encode(text, &failed);
    if (failed || !encoder.isValid())
        throw encodeFailure(path, fileCharset);
    return bytes;
}

int POFile::headerPluralCount(const POHeader& header)
{
    return pluralFormsCount(header.field(QStringLiteral("Plural-Forms"), QString()));
}

bool POFile::obsoleteMessageOf(const QStringList& lines, POEntry* entry)
{
    // The "#~" lines are the entry's keyword lines with the mark in front; "#~|" lines are its
    // previous strings. Without the marks they read as a live entry.
    QString text;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("#~|")))
            text += u'#' + QStringView(line).mid(2);
        else if (line.startsWith(QLatin1String("#~")))
            text += QStringView(line).mid(2).trimmed();
        else
            text += line;
        text += u'\n';
    }
    try {
        POParser parser(QString{});
        parser.parse(text.toUtf8(), QStringLiteral("UTF-8"));
        POFile file = parser.takeFile();
        if (file.entryCount() != 1)
            return false;
        *entry = file.entryAt(0);
        entry->setLine(-1);
        return true;
    } catch (const Error&) {
        return false;
    }
}
