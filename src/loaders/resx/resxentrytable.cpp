#include "loaders/resx/resxentrytable.h"

#include "core/error.h"
#include "core/filetools.h"
#include "loaders/xmltext.h"
#include "model/lexonerror.h"
#include "properties/io/xmlhelpers.h"

#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamReader>

namespace {

const QString dataTag = QStringLiteral("data");
const QString valueTag = QStringLiteral("value");
const QString commentTag = QStringLiteral("comment");
const QString nameAttribute = QStringLiteral("name");

// Binary resources (images, serialised objects) and values of other types (sizes, file
// references, numbers) are no texts to translate: they stay in the bytes between the entries.
bool isTextEntry(const QDomElement& element)
{
    if (element.attribute(nameAttribute).isEmpty())
        return false;
    if (element.attribute(QStringLiteral("mimetype")).contains(QLatin1String("base64")))
        return false;
    const QString type = element.attribute(QStringLiteral("type")).section(QLatin1Char(','), 0, 0).trimmed();
    return type.isEmpty() || type == QLatin1String("System.String");
}

// The text of an entry's child as the editor shows it (a value is plain text), empty (never
// null) when the entry has none: an empty translation is a translation, not a missing one.
QString childXml(const QDomElement& entry, const QString& childName)
{
    const QString xml = innerXml(entry.firstChildElement(childName));
    return xml.isNull() ? QString(QLatin1String("")) : xmltext::shownText(xml, xmltext::Markup::None);
}

/// Where the bytes that go and come with the element at start begin: the comments right above
/// it (each on a line of its own, no blank line between them and the element) and the white
/// space before them, but for the blank lines below another comment. A comment set off by a
/// blank line heads what follows or belongs to what stands above: it stays where it is, set
/// off as it was, when the entry goes, and a new entry placed after the entry above goes
/// before it.
qsizetype ownLead(const QByteArray& bytes, qsizetype start, qsizetype floor)
{
    qsizetype own = start;
    for (;;) {
        qsizetype at = own;
        int lineBreaks = 0;
        while (at > floor && ResxEntryTable::isSpace(bytes.at(at - 1))) {
            --at;
            if (bytes.at(at) == '\n')
                ++lineBreaks;
        }
        if (lineBreaks > 1 || at - floor < 7 || QByteArrayView(bytes).sliced(at - 3, 3) != "-->")
            break;
        const qsizetype open = bytes.lastIndexOf("<!--", at - 3);
        qsizetype lineStart = open;
        while (lineStart > floor && (bytes.at(lineStart - 1) == ' ' || bytes.at(lineStart - 1) == '\t'))
            --lineStart;
        // A comment behind other content on its line is that content's.
        if (open < floor || lineStart <= floor || bytes.at(lineStart - 1) != '\n')
            break;
        own = open;
    }
    qsizetype lead = own;
    while (lead > floor && ResxEntryTable::isSpace(bytes.at(lead - 1)))
        --lead;
    // Below a comment that is not the entry's, the blank lines stay: the comment stays set off
    // from what comes to follow it.
    if (lead - floor >= 7 && QByteArrayView(bytes).sliced(lead - 3, 3) == "-->") {
        const qsizetype lastBreak = bytes.lastIndexOf('\n', own - 1);
        if (lastBreak >= lead)
            lead = lastBreak > lead && bytes.at(lastBreak - 1) == '\r' ? lastBreak - 1 : lastBreak;
    }
    return lead;
}

/// A `data` element of the root as the stream gives it.
struct Element
{
    qsizetype start = 0;
    qsizetype tagEnd = 0;
    qint64 tagEndOffset = 0;
    qsizetype closeStart = -1;
    qsizetype end = 0;
    int line = 0;
    ResxEntryTable::Child value;
    ResxEntryTable::Child comment;
};

} // namespace

std::shared_ptr<const ResxEntryTable> ResxEntryTable::read(const QString& path)
{
    return fromBytes(FileTools::readFile(path, false), path);
}

QByteArray ResxEntryTable::bytesOf(const QByteArray& data) const
{
    // The declaration keeps its name: the table's offsets are those of the characters as read.
    return encoding.form == XmlFileEncoding::Utf8 ? data : XmlFileEncoding::utf8OfUtf16(data, encoding.form);
}

std::shared_ptr<ResxEntryTable> ResxEntryTable::fromBytes(const QByteArray& data, const QString& path)
{
    auto table = std::make_shared<ResxEntryTable>();
    // Resource files made on Windows end their lines with CR LF, and some are in UTF-16 or
    // begin with a byte-order mark: the bytes as read tell, and the save keeps it.
    table->encoding = XmlFileEncoding::of(data);
    // The texts of the entries as the document gives them, the refusals (an encoding other than
    // UTF-8 declared, elements nested too deep, XML not well-formed) as every read has them.
    QDomDocument document;
    try {
        parseXml(document, data);
    } catch (const Error& error) {
        throw LexonError(LexonErrorCode::UnreadableFile, error.message(), path, error.lineNumber());
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("root"))
        throw LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("File does not contain valid resource data"),
                         path, -1);

    table->bytes = table->bytesOf(data);
    const QByteArray& bytes = table->bytes;

    // Where the root's children stand, from the reader's offsets: exact behind a start or end
    // tag, whose attribute values hold no "<".
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    Utf8Positions offsets(bytes);
    const auto tagStart = [&bytes](qsizetype tagEnd) { return tagEnd > 0 ? bytes.lastIndexOf('<', tagEnd - 1) : -1; };
    QList<Element> dataElements;
    Element current;
    bool inData = false;
    qint64 childTagEndOffset = 0;
    ResxEntryTable::Child* child = nullptr;
    qint64 rootTagEndOffset = -1;
    qsizetype rootEnd = -1;
    // The last element of the root with a value between its tags, the last entry's above all:
    // what a new entry is laid out like.
    struct Template
    {
        qsizetype start = -1;
        qsizetype tagEnd = 0;
        qsizetype firstChild = 0;
        qsizetype closeStart = 0;
        bool isData = false;
    } layoutFrom;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const qsizetype at = offsets.byteAt(reader.characterOffset());
            if (at < 0)
                break;
            if (depth == 1) {
                table->rootTagEnd = at;
                rootTagEndOffset = reader.characterOffset();
            } else if (depth == 2) {
                inData = reader.qualifiedName() == dataTag;
                current = Element();
                current.tagEnd = at;
                current.tagEndOffset = reader.characterOffset();
                current.start = tagStart(at);
                current.line = int(reader.lineNumber());
            } else if (depth == 3) {
                child = nullptr;
                if (reader.qualifiedName() == valueTag && !current.value.exists())
                    child = &current.value;
                else if (inData && reader.qualifiedName() == commentTag && !current.comment.exists())
                    child = &current.comment;
                if (child) {
                    child->start = tagStart(at);
                    child->contentStart = at;
                    childTagEndOffset = reader.characterOffset();
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const qsizetype at = offsets.byteAt(reader.characterOffset());
            if (at < 0)
                break;
            const bool emptyTag = depth == 3 ? reader.characterOffset() == childTagEndOffset
                                             : reader.characterOffset() == current.tagEndOffset;
            if (depth == 1) {
                rootEnd = at;
                table->rootIsEmpty = reader.characterOffset() == rootTagEndOffset;
            } else if (depth == 2) {
                current.closeStart = emptyTag ? -1 : tagStart(at);
                current.end = at;
                if (current.value.exists() && !current.value.empty() && current.closeStart > 0
                    && (inData || !layoutFrom.isData)) {
                    // The first child: the first "<" behind the start tag.
                    layoutFrom = {current.start, current.tagEnd, bytes.indexOf('<', current.tagEnd), current.closeStart,
                                  inData};
                }
                if (inData)
                    dataElements.append(current);
                inData = false;
            } else if (depth == 3 && child) {
                child->end = at;
                if (emptyTag) {
                    child->contentStart = -1;
                    child->contentEnd = -1;
                } else {
                    child->contentEnd = tagStart(at);
                }
                child = nullptr;
            }
            --depth;
        }
    }
    if (reader.hasError())
        throw LexonError(LexonErrorCode::UnreadableFile, reader.errorString(), path, int(reader.lineNumber()));
    // Bytes that are no UTF-8 leave the reader's offsets nowhere in them.
    if (!reader.atEnd())
        throw LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("File does not contain valid resource data"),
                         path, int(reader.lineNumber()));

    // The document and the stream meet the same `data` elements in the same order.
    const auto notResourceData = [&path] {
        return LexonError(LexonErrorCode::UnreadableFile, QStringLiteral("File does not contain valid resource data"),
                          path, -1);
    };
    qsizetype index = 0;
    for (QDomElement element = root.firstChildElement(dataTag); !element.isNull();
         element = element.nextSiblingElement(dataTag), ++index) {
        if (index >= dataElements.size())
            throw notResourceData();
        if (!isTextEntry(element))
            continue;
        const Element& found = dataElements.at(index);
        Entry entry;
        entry.name = element.attribute(nameAttribute);
        entry.value = childXml(element, valueTag);
        entry.comment = childXml(element, commentTag);
        entry.hasComment = !element.firstChildElement(commentTag).isNull();
        entry.line = found.line;
        entry.start = found.start;
        entry.tagEnd = found.tagEnd;
        entry.closeStart = found.closeStart;
        entry.end = found.end;
        entry.valueChild = found.value;
        entry.commentChild = found.comment;
        entry.lead = ownLead(bytes, entry.start, table->rootTagEnd);
        table->byName[entry.name].append(table->entries.size());
        table->entries.append(std::move(entry));
    }
    if (index != dataElements.size() || rootEnd < 0)
        throw notResourceData();

    if (table->rootIsEmpty) {
        qsizetype slash = table->rootTagEnd - 2;
        while (slash > 0 && ResxEntryTable::isSpace(bytes.at(slash - 1)))
            --slash;
        table->rootTagEnd = slash;
        table->tailStart = slash;
    } else {
        table->tailStart = tagStart(rootEnd);
        while (table->tailStart > table->rootTagEnd && ResxEntryTable::isSpace(bytes.at(table->tailStart - 1)))
            --table->tailStart;
    }

    Layout& layout = table->layout;
    const QByteArray lineEnd = table->lineEnd();
    if (layoutFrom.start >= 0) {
        qsizetype lead = layoutFrom.start;
        while (lead > table->rootTagEnd && ResxEntryTable::isSpace(bytes.at(lead - 1)))
            --lead;
        layout.lead = table->slice(lead, layoutFrom.start).toByteArray();
        const QByteArrayView inner = table->slice(layoutFrom.tagEnd, layoutFrom.firstChild);
        if (std::all_of(inner.begin(), inner.end(), isSpace))
            layout.inner = inner.toByteArray();
        qsizetype close = layoutFrom.closeStart;
        while (close > layoutFrom.tagEnd && ResxEntryTable::isSpace(bytes.at(close - 1)))
            --close;
        layout.close = table->slice(close, layoutFrom.closeStart).toByteArray();
        if (layoutFrom.isData) {
            const QByteArrayView tag = table->slice(layoutFrom.start, layoutFrom.tagEnd);
            const qsizetype space =
                std::max(tag.indexOf("xml:space=\"preserve\""), tag.indexOf("xml:space='preserve'"));
            layout.preserve = space > 0;
            layout.preserveFirst = layout.preserve && space < tag.indexOf(" name=");
        }
    } else {
        layout.lead = lineEnd + "  ";
        layout.inner = lineEnd + "    ";
        layout.close = lineEnd + "  ";
    }
    return table;
}
