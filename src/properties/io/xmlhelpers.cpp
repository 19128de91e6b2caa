#include "properties/io/xmlhelpers.h"

#include "core/error.h"

#include <QDomDocument>
#include <QObject>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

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
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(data.left(end + 2)));
    return match.hasMatch() ? match.captured(1) : QString();
}

QStringList orderedAttributes(const QDomElement& element, const XmlAttributeOrder& attributeOrder)
{
    const QDomNamedNodeMap map = element.attributes();
    QStringList names;
    names.reserve(map.count());
    for (int i = 0; i < map.count(); ++i)
        names.append(map.item(i).nodeName());
    names.sort();
    if (!attributeOrder.isEmpty()) {
        const auto it = attributeOrder.constFind(element.tagName() + QLatin1Char(':') + names.join(QLatin1Char(',')));
        if (it != attributeOrder.constEnd())
            return it.value();
    }
    return names;
}

void writeAttribute(QXmlStreamWriter& writer, const QDomAttr& attribute)
{
    requireXmlStorable(attribute.value());
    if (attribute.namespaceURI().isEmpty())
        writer.writeAttribute(attribute.name(), attribute.value());
    else
        writer.writeAttribute(attribute.namespaceURI(), attribute.name(), attribute.value());
}

// Character data with each carriage return as a reference: a raw one would read back as
// a line feed (XML normalises line ends), losing CR LF line ends inside texts.
void writeText(QXmlStreamWriter& writer, const QString& text)
{
    requireXmlStorable(text);
    qsizetype start = 0;
    for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), start)) {
        if (cr > start)
            writer.writeCharacters(text.mid(start, cr - start));
        writer.writeEntityReference(QStringLiteral("#13"));
        start = cr + 1;
    }
    if (start < text.size())
        writer.writeCharacters(text.mid(start));
}

bool preservesSpace(const QDomElement& element)
{
    return element.attribute(QStringLiteral("xml:space")) == QLatin1String("preserve");
}

void writeLeafNode(QXmlStreamWriter& writer, const QDomNode& node)
{
    switch (node.nodeType()) {
    case QDomNode::AttributeNode:
        writeAttribute(writer, node.toAttr());
        break;
    case QDomNode::TextNode: {
        const QString text = node.nodeValue();
        if (writer.autoFormatting() && isXmlFormattingOnly(text))
            break;
        writeText(writer, text);
        break;
    }
    case QDomNode::CDATASectionNode:
        requireXmlStorable(node.nodeValue());
        writer.writeCDATA(node.nodeValue());
        break;
    case QDomNode::CommentNode:
        requireXmlStorable(node.nodeValue());
        writer.writeComment(node.nodeValue());
        break;
    case QDomNode::EntityReferenceNode:
        writer.writeEntityReference(node.nodeName());
        break;
    default:
        break;
    }
}

// Walks the tree with a stack of its own: documents from files may nest deeply, and the
// writer must not run out of call stack on them.
void writeDomTree(QXmlStreamWriter& writer, const QDomNode& top, const XmlAttributeOrder& attributeOrder,
                  const QStringList& unformattedTags)
{
    // Per open element: whether formatting was switched off for it, and the state before.
    QList<std::pair<bool, bool>> formatting;
    QDomNode node = top;
    for (;;) {
        if (node.isElement()) {
            QDomElement element = node.toElement();
            writer.writeStartElement(element.tagName());
            const bool wasFormatting = writer.autoFormatting();
            const bool unformatted = unformattedTags.contains(element.tagName()) || preservesSpace(element);
            if (unformatted)
                writer.setAutoFormatting(false);
            formatting.append({unformatted, wasFormatting});
            for (const QString& name : orderedAttributes(element, attributeOrder))
                writeAttribute(writer, element.attributeNode(name));
            const QDomNode child = element.firstChild();
            if (!child.isNull()) {
                node = child;
                continue;
            }
        } else {
            writeLeafNode(writer, node);
        }
        // The node is written: close it and every parent whose last child it was.
        for (;;) {
            if (node.isElement()) {
                writer.writeEndElement();
                const auto [restore, wasFormatting] = formatting.takeLast();
                // Restoring (rather than switching on) keeps an unformatted element nested
                // in another one from turning formatting back on inside its parent.
                if (restore)
                    writer.setAutoFormatting(wasFormatting);
            }
            if (node == top)
                return;
            const QDomNode sibling = node.nextSibling();
            if (!sibling.isNull()) {
                node = sibling;
                break;
            }
            node = node.parentNode();
        }
    }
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

qsizetype firstNonXmlCharacter(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r')
                return i;
        } else if (c >= 0xd800 && c <= 0xdfff) {
            if (c >= 0xdc00 || i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return i;
            ++i;
        } else if (c == 0xfffe || c == 0xffff) {
            return i;
        }
    }
    return -1;
}

void requireXmlStorable(const QString& text)
{
    const qsizetype at = firstNonXmlCharacter(text);
    if (at < 0)
        return;
    throw Error(QObject::tr("The text '%1' holds a character that XML cannot store (U+%2)")
                    .arg(shortenedForMessage(text),
                         QStringLiteral("%1").arg(text.at(at).unicode(), 4, 16, QLatin1Char('0')).toUpper()));
}

bool isXmlFormattingOnly(QStringView text)
{
    // As QString::simplified() would leave nothing, without making that string.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool parseXml(QDomDocument& document, const QByteArray& data, XmlAttributeOrder* attributeOrder, QString* errorMessage,
              int* errorLine, bool utf8Only)
{
    if (utf8Only) {
        const QString encoding = declaredEncoding(data);
        if (!encoding.isNull() && encoding.toUpper() != QLatin1String("UTF-8")) {
            if (errorMessage)
                *errorMessage =
                    QStringLiteral("Encoding '%1' is not supported in XML files, please use UTF-8").arg(encoding);
            return false;
        }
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
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() >= maxXmlNestingDepth) {
                reader.raiseError(QObject::tr("Elements are nested deeper than %1 levels").arg(maxXmlNestingDepth));
                break;
            }
            QDomElement element = document.createElement(reader.qualifiedName().toString());
            const QXmlStreamAttributes attributes = reader.attributes();
            QStringList names;
            names.reserve(attributes.size());
            for (const QXmlStreamAttribute& attribute : attributes) {
                const QString name = attribute.qualifiedName().toString();
                element.setAttribute(name, attribute.value().toString());
                names.append(name);
            }
            if (attributeOrder)
                attributeOrder->insert(attributeOrderKey(element.tagName(), names), names);
            open.append(element);
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QDomElement element = open.takeLast();
            if (open.isEmpty())
                document.appendChild(element);
            else
                open.last().appendChild(element);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.isEmpty()) {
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
        default:
            break;
        }
    }
    // What was read before an error stays in the document.
    while (!open.isEmpty()) {
        const QDomElement element = open.takeLast();
        if (open.isEmpty())
            document.appendChild(element);
        else
            open.last().appendChild(element);
    }
    if (reader.hasError()) {
        if (errorMessage)
            *errorMessage = reader.errorString();
        if (errorLine)
            *errorLine = int(reader.lineNumber());
        return false;
    }
    return true;
}

QByteArray domToByteArray(const QDomNode& node, const XmlAttributeOrder& attributeOrder,
                          const QStringList& unformattedTags, int indent)
{
    QByteArray result;
    QXmlStreamWriter writer(&result);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(indent);
    if (node.isDocument()) {
        writer.writeStartDocument();
        writer.writeCharacters(QStringLiteral("\n"));
        writeDomTree(writer, node.toDocument().documentElement(), attributeOrder, unformattedTags);
        writer.writeEndDocument();
    } else {
        writeDomTree(writer, node, attributeOrder, unformattedTags);
    }
    if (writer.hasError())
        throw Error(QObject::tr("The XML writer failed to write the document"));
    return result;
}

void setInnerXml(QDomDocument& document, QDomNode node, const QString& text)
{
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());

    QDomDocument fragment;
    if (parseXml(fragment, "<root>" + text.toUtf8() + "</root>")) {
        const QDomElement root = fragment.documentElement();
        for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling())
            node.appendChild(document.importNode(child, true));
    } else {
        node.appendChild(document.createTextNode(text));
    }
}

QString innerXml(const QDomNode& node)
{
    QString result;
    QTextStream stream(&result);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        child.save(stream, -1);
    stream.flush();
    return result;
}
