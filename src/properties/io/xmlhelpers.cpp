/*
 * Reads XML into DOM trees and writes it back with a controlled layout and attribute order.
 * Parsing can record the order in which each element's attributes stood, under a key made of its
 * tag and sorted attribute names; XmlLayoutWriter looks that key up to write them in the same
 * order. Both directions keep their own list or walk instead of recursing, so depth costs no call
 * stack. Text, attribute values and other content pass requireXmlStorable() before they are
 * written, and failures are thrown as Error. Smaller helpers read a single element from a running
 * stream and replace or return the inner XML of a node.
 */
#include "properties/io/xmlhelpers.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QObject>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

// The names arrive as a copy, so sorting leaves the caller's order alone. Tag a with id and href
// gives "a:href,id", whichever of the two came first.
QString attributeOrderKey(const QString& tagName, QStringList names)
{
    names.sort();
    return tagName + QLatin1Char(':') + names.join(QLatin1Char(','));
}

namespace {

// The encoding a declaration names, or a null string when there is no declaration
// or it names none.
QString declaredEncoding(const QByteArray& data)
{
    const qsizetype end = data.indexOf("?>");
    if (end < 0)
        return QString();
    static const QRegularExpression pattern(QStringLiteral("encoding=['\"]([^'\"]*)['\"]"));
    // Only the part up to the end of the declaration is searched, so an encoding= later in the
    // content has no effect.
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(data.left(end + 2)));
    return match.hasMatch() ? match.captured(1) : QString();
}

QStringList orderedAttributes(const QDomElement& element, const XmlAttributeOrder& attributeOrder)
{
    const QDomNamedNodeMap map = element.attributes();
    QStringList names;
    names.reserve(map.count());
    // The attribute map promises no order, so the names are only collected here and then put in
    // order by orderedAttributeNames().
    for (int i = 0; i < map.count(); ++i)
        names.append(map.item(i).nodeName());
    return orderedAttributeNames(element.tagName(), std::move(names), attributeOrder);
}

void writeAttribute(QXmlStreamWriter& writer, const QDomAttr& attribute)
{
    requireXmlStorable(attribute.value());
    if (attribute.namespaceURI().isEmpty())
        writer.writeAttribute(attribute.name(), attribute.value());
    else
        writer.writeAttribute(attribute.namespaceURI(), attribute.name(), attribute.value());
}

// Looks at the element's own attribute only. Descendants are covered because the writer leaves
// formatting off until this element ends.
bool preservesSpace(const QDomElement& element)
{
    return element.attribute(QStringLiteral("xml:space")) == QLatin1String("preserve");
}

// Adds what the reader has just read to the open elements (outermost first); returns the
// element that ended when it was the outermost one.
QDomElement addToken(QXmlStreamReader& reader, QDomDocument& document, QList<QDomElement>& open,
                     XmlAttributeOrder* attributeOrder)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::StartElement: {
        // The element is not linked to its parent yet; it waits in the open list and joins the
        // parent at its end tag.
        QDomElement element = document.createElement(reader.qualifiedName().toString());
        const QXmlStreamAttributes attributes = reader.attributes();
        QStringList names;
        names.reserve(attributes.size());
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QString name = attribute.qualifiedName().toString();
            element.setAttribute(name, attribute.value().toString());
            names.append(name);
        }
        // The key is made from sorted names, the value keeps them as they were read.
        if (attributeOrder)
            attributeOrder->insert(attributeOrderKey(element.tagName(), names), names);
        open.append(element);
        break;
    }
    case QXmlStreamReader::EndElement: {
        // An end tag with nothing open belongs to an element that was entered before this list was
        // started.
        if (open.isEmpty())
            break;
        const QDomElement element = open.takeLast();
        if (open.isEmpty())
            return element;
        open.last().appendChild(element);
        break;
    }
    case QXmlStreamReader::Characters:
        if (!open.isEmpty()) {
            // CDATA keeps a node type of its own, so that it can be written back as CDATA and not
            // as escaped text.
            if (reader.isCDATA())
                open.last().appendChild(document.createCDATASection(reader.text().toString()));
            else
                open.last().appendChild(document.createTextNode(reader.text().toString()));
        }
        break;
    case QXmlStreamReader::Comment:
        if (!open.isEmpty())
            open.last().appendChild(document.createComment(reader.text().toString()));
        break;
    case QXmlStreamReader::ProcessingInstruction:
        // Another program's marks in a file it shares (a review tool's) stay where they are.
        if (!open.isEmpty()) {
            open.last().appendChild(document.createProcessingInstruction(
                reader.processingInstructionTarget().toString(), reader.processingInstructionData().toString()));
        }
        break;
    default:
        break;
    }
    return QDomElement();
}

QString shortenedForMessage(const QString& text)
{
    constexpr qsizetype maxShown = 80;
    QString shown;
    for (const QChar c : text.left(maxShown)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0xfffe) || c.isSurrogate())
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (text.size() > maxShown)
        shown += QStringLiteral("...");
    return shown;
}

} // namespace

// Returns the index of the first UTF-16 unit that XML 1.0 does not allow, or -1. For "a", U+0001,
// "b" that is 1.
qsizetype firstNonXmlCharacter(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r')
                return i;
        } else if (c >= 0xd800 && c <= 0xdfff) {
            // A low surrogate met here has no high one before it, and a high one needs a low one
            // right behind it.
            if (c >= 0xdc00 || i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return i;
            // Steps over the low half, which would otherwise be reported as a lone one on the next
            // round.
            ++i;
        } else if (c == 0xfffe || c == 0xffff) {
            return i;
        }
    }
    return -1;
}

// Called before writing, so that unsuitable text ends in an error naming the character, such as
// U+000B, and not in a document that no parser accepts.
void requireXmlStorable(const QString& text)
{
    const qsizetype at = firstNonXmlCharacter(text);
    if (at < 0)
        return;
    throw Error(
        QCoreApplication::translate("XmlHelpers", "The text '%1' holds a character that XML cannot store (U+%2)")
            .arg(shortenedForMessage(text),
                 QStringLiteral("%1").arg(text.at(at).unicode(), 4, 16, QLatin1Char('0')).toUpper()));
}

// Returns the recorded order when an element with the same tag and the same set of names was
// recorded, else the names sorted, which keeps the output the same from run to run.
QStringList orderedAttributeNames(const QString& tagName, QStringList names, const XmlAttributeOrder& attributeOrder)
{
    names.sort();
    if (!attributeOrder.isEmpty()) {
        // Must build exactly the key of attributeOrderKey(); the names are already sorted at this
        // point.
        const auto it = attributeOrder.constFind(tagName + QLatin1Char(':') + names.join(QLatin1Char(',')));
        if (it != attributeOrder.constEnd())
            return it.value();
    }
    return names;
}

XmlLayoutWriter::XmlLayoutWriter(QByteArray* output, const XmlAttributeOrder& attributeOrder,
                                 const QStringList& unformattedTags, int indent)
    : m_output(output)
    , m_writer(output)
    , m_attributeOrder(attributeOrder)
    , m_unformattedTags(unformattedTags)
{
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(indent);
}

XmlLayoutWriter::XmlLayoutWriter(QByteArray* output, const XmlAttributeOrder& attributeOrder,
                                 const QStringList& unformattedTags, int indent, int depth)
    : XmlLayoutWriter(output, attributeOrder, unformattedTags, indent)
{
    // Elements to stand in for the ancestors, which decide the indentation, and one that
    // ends, as the element before the first one written did (or the placeholder, which
    // the writer of the whole wrote with the same layout).
    for (int i = 0; i < depth; ++i)
        m_writer.writeStartElement(QStringLiteral("lx"));
    m_writer.writeEmptyElement(QStringLiteral("lx"));
    // So far the empty element stands as "<lx" without its end. The "/>" comes with the next write
    // and so lies behind this mark, where fragment() skips it.
    m_fragmentStart = m_output->size();
}

// Writes "<lx/>" at the current place and returns the offset of its first byte, so that the caller
// can find those bytes again in the output.
qsizetype XmlLayoutWriter::placeholder()
{
    static const QString name = QStringLiteral("lx");
    m_writer.writeStartElement(name);
    // The start tag is still unclosed here, so the output ends in "<lx": going back three bytes,
    // the name and the bracket, skips the line break and indentation before it.
    const qsizetype start = m_output->size() - 1 - name.size();
    m_writer.writeEndElement();
    Q_ASSERT(m_output->size() - start == placeholderSize);
    return start;
}

QByteArray XmlLayoutWriter::fragment() const
{
    // What the first element's start wrote before it: the end of the element standing for
    // the one before, and the indentation, which the placeholder had already.
    const qsizetype start = m_output->indexOf('<', m_fragmentStart);
    return start < 0 ? QByteArray() : m_output->mid(start);
}

void XmlLayoutWriter::startDocument()
{
    m_writer.writeStartDocument();
    m_writer.writeCharacters(QStringLiteral("\n"));
}

void XmlLayoutWriter::endDocument()
{
    m_writer.writeEndDocument();
    finish();
}

void XmlLayoutWriter::finish()
{
    // The stream writer reports no failure from its single calls, it only keeps a flag. Whoever
    // writes without endDocument() has to call finish() to learn of it.
    if (m_writer.hasError())
        throw Error(tr("The XML writer failed to write the document"));
}

void XmlLayoutWriter::startElement(const QString& tagName, bool preservesSpace)
{
    m_writer.writeStartElement(tagName);
    const bool wasFormatting = m_writer.autoFormatting();
    const bool unformatted = preservesSpace || m_unformattedTags.contains(tagName);
    // Switched off only after the start tag is written: the tag itself is still placed on its own
    // line, and just the content stays free of added white space.
    if (unformatted)
        m_writer.setAutoFormatting(false);
    // One entry for each open element, taken off again by endElement(), so the two calls must be
    // balanced.
    m_formatting.append({unformatted, wasFormatting});
}

void XmlLayoutWriter::attribute(const QString& name, const QString& value)
{
    requireXmlStorable(value);
    m_writer.writeAttribute(name, value);
}

void XmlLayoutWriter::endElement()
{
    // The end tag goes out before formatting is restored, otherwise a line break could be added to
    // the content of an unformatted element.
    m_writer.writeEndElement();
    const auto [restore, wasFormatting] = m_formatting.takeLast();
    // Restoring (rather than switching on) keeps an unformatted element nested in another
    // one from turning formatting back on inside its parent.
    if (restore)
        m_writer.setAutoFormatting(wasFormatting);
}

void XmlLayoutWriter::text(const QString& text, bool onlyChild)
{
    // White space between elements is old indentation, and the writer makes its own, so it is
    // dropped. A blank that is the only child counts as content and stays, and with formatting off
    // everything stays.
    if (m_writer.autoFormatting() && (!onlyChild || text.isEmpty()) && isXmlFormattingOnly(text))
        return;
    requireXmlStorable(text);
    // Each carriage return as a reference: a raw one would read back as a line feed (XML
    // normalises line ends), losing CR LF line ends inside texts.
    qsizetype start = 0;
    // The text "a", CR, LF, "b" is written in three steps: "a", the reference &#13;, then the line
    // feed with "b".
    for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), start)) {
        if (cr > start)
            m_writer.writeCharacters(text.mid(start, cr - start));
        m_writer.writeEntityReference(QStringLiteral("#13"));
        start = cr + 1;
    }
    if (start < text.size())
        m_writer.writeCharacters(text.mid(start));
}

void XmlLayoutWriter::cdata(const QString& text)
{
    requireXmlStorable(text);
    m_writer.writeCDATA(text);
}

void XmlLayoutWriter::comment(const QString& text)
{
    requireXmlStorable(text);
    m_writer.writeComment(text);
}

void XmlLayoutWriter::processingInstruction(const QString& target, const QString& data)
{
    requireXmlStorable(data);
    m_writer.writeProcessingInstruction(target, data);
}

void XmlLayoutWriter::node(const QDomNode& top)
{
    // Walks the tree with a stack of its own: documents from files may nest deeply, and the
    // writer must not run out of call stack on them.
    QDomNode node = top;
    for (;;) {
        if (node.isElement()) {
            QDomElement element = node.toElement();
            startElement(element.tagName(), preservesSpace(element));
            for (const QString& name : orderedAttributes(element, m_attributeOrder))
                writeAttribute(m_writer, element.attributeNode(name));
            const QDomNode child = element.firstChild();
            if (!child.isNull()) {
                // Children come before the end tag. An element without children falls through and
                // is closed at once below.
                node = child;
                continue;
            }
        } else {
            switch (node.nodeType()) {
            case QDomNode::AttributeNode:
                writeAttribute(m_writer, node.toAttr());
                break;
            case QDomNode::TextNode:
                // Text with no sibling on either side is the only child, which text() needs to
                // know to keep a lone blank.
                text(node.nodeValue(), node.previousSibling().isNull() && node.nextSibling().isNull());
                break;
            case QDomNode::CDATASectionNode:
                cdata(node.nodeValue());
                break;
            case QDomNode::CommentNode:
                comment(node.nodeValue());
                break;
            case QDomNode::ProcessingInstructionNode:
                processingInstruction(node.nodeName(), node.nodeValue());
                break;
            case QDomNode::EntityReferenceNode:
                m_writer.writeEntityReference(node.nodeName());
                break;
            default:
                break;
            }
        }
        // The node is written: close it and every parent whose last child it was.
        for (;;) {
            if (node.isElement())
                endElement();
            // Tested before moving on to a sibling, so the siblings and the parent of the starting
            // node are never written.
            if (node == top)
                return;
            const QDomNode sibling = node.nextSibling();
            if (!sibling.isNull()) {
                node = sibling;
                break;
            }
            // No sibling is left, so the parent is complete and the next round closes it.
            node = node.parentNode();
        }
    }
}

PiecewiseXmlReader::PiecewiseXmlReader(const QByteArray& bytes)
    : m_bytes(bytes)
{
    // Without namespace processing prefixes stay part of the names, and an undeclared prefix is no
    // error.
    m_reader.setNamespaceProcessing(false);
}

QXmlStreamReader::TokenType PiecewiseXmlReader::readNext()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        // A premature end only means that the reader has used up what it was given. As long as
        // bytes remain, another piece is added and the reading resumes; any other token or error
        // goes to the caller.
        if (token != QXmlStreamReader::Invalid || m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError
            || m_fed >= m_bytes.size())
            return token;
        const qsizetype piece = std::min<qsizetype>(PieceSize, m_bytes.size() - m_fed);
        m_reader.addData(m_bytes.mid(m_fed, piece));
        m_fed += piece;
    }
}

// A premature end counts as an end only once all bytes were handed over; before that readNext()
// can still recover from it.
bool PiecewiseXmlReader::stopped() const
{
    return m_reader.tokenType() == QXmlStreamReader::EndDocument
        || (m_reader.hasError()
            && (m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_fed >= m_bytes.size()));
}

bool isXmlFormattingOnly(QStringView text)
{
    // As QString::simplified() would leave nothing, without making that string.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// Parses data into a new document, throwing Error with the line number on malformed input. An
// unsupported encoding is refused before the document is touched; after a later error it holds
// what was read until then.
void parseXml(QDomDocument& document, const QByteArray& data, XmlAttributeOrder* attributeOrder, XmlEncoding encoding)
{
    if (encoding == XmlEncoding::Utf8Only) {
        const QString declared = declaredEncoding(data);
        if (!declared.isNull() && declared.toUpper() != QLatin1String("UTF-8"))
            throw Error(QStringLiteral("Encoding '%1' is not supported in XML files, please use UTF-8").arg(declared),
                        QString(), 0);
    }

    document = QDomDocument();
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    // The open elements, outermost first. Each joins its parent only when it ends: Qt's
    // DOM walks from a node up to its document on every insertion, so building top-down
    // would cost time with the square of the depth. Content outside the document
    // element has no node to go into and is dropped.
    QList<QDomElement> open;
    while (!reader.atEnd()) {
        // The size is that of the ancestors, so an element on level maxXmlNestingDepth is still
        // accepted and one below it is not. The raised error is thrown at the end like one of the
        // parser's own.
        if (reader.readNext() == QXmlStreamReader::StartElement && open.size() >= maxXmlNestingDepth) {
            reader.raiseError(QCoreApplication::translate("XmlHelpers", "Elements are nested deeper than %1 levels")
                                  .arg(maxXmlNestingDepth));
            break;
        }
        const QDomElement closed = addToken(reader, document, open, attributeOrder);
        if (!closed.isNull())
            document.appendChild(closed);
    }
    // What was read before an error stays in the document.
    while (!open.isEmpty()) {
        // From the inside out: with a, b and c open, c joins b, b joins a, and a joins the
        // document.
        const QDomElement element = open.takeLast();
        if (open.isEmpty())
            document.appendChild(element);
        else
            open.last().appendChild(element);
    }
    if (reader.hasError())
        throw Error(reader.errorString(), QString(), int(reader.lineNumber()));
}

QByteArray domToByteArray(const QDomNode& node, const XmlAttributeOrder& attributeOrder,
                          const QStringList& unformattedTags, int indent)
{
    QByteArray result;
    XmlLayoutWriter writer(&result, attributeOrder, unformattedTags, indent);
    if (node.isDocument()) {
        writer.startDocument();
        // Of a document only the root element is written, below a new declaration; comments and
        // instructions outside the root are left out.
        writer.node(node.toDocument().documentElement());
        writer.endDocument();
    } else {
        writer.node(node);
        writer.finish();
    }
    return result;
}

// Starts with the token the reader is on, which should be the start tag of the wanted element, and
// leaves the reader on its end tag. The result belongs to the document but has no parent yet. It
// is null when the input ends or fails first, and the error stays in the reader.
QDomElement readXmlElement(QXmlStreamReader& reader, QDomDocument& document)
{
    QList<QDomElement> open;
    for (;;) {
        const QDomElement closed = addToken(reader, document, open, nullptr);
        if (!closed.isNull())
            return closed;
        if (reader.atEnd() || reader.hasError())
            return QDomElement();
        reader.readNext();
    }
}

void setInnerXml(QDomDocument& document, QDomNode node, const QString& text)
{
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());

    QDomDocument fragment;
    try {
        // The added root makes mixed content parseable: "a<b>c</b>" has no single top element of
        // its own.
        parseXml(fragment, "<root>" + text.toUtf8() + "</root>");
    } catch (const Error&) {
        // Text that is not well-formed, such as "a < b", is kept literally as one text node, so
        // nothing is lost.
        node.appendChild(document.createTextNode(text));
        return;
    }
    const QDomElement root = fragment.documentElement();
    // importNode() makes a deep copy owned by the target document. The original stays in the
    // fragment, so nextSibling() still works after the append.
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling())
        node.appendChild(document.importNode(child, true));
}

QString innerXml(const QDomNode& node)
{
    QString result;
    QTextStream stream(&result);
    // Indent -1 adds no white space, so mixed content comes out as it is in the tree.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        child.save(stream, -1);
    stream.flush();
    return result;
}
