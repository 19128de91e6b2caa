#include "properties/io/xmlhelpers.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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
    if (attribute.namespaceURI().isEmpty())
        writer.writeAttribute(attribute.name(), attribute.value());
    else
        writer.writeAttribute(attribute.namespaceURI(), attribute.name(), attribute.value());
}

void writeDomNode(QXmlStreamWriter& writer, const QDomNode& node, const XmlAttributeOrder& attributeOrder,
                  const QStringList& unformattedTags)
{
    switch (node.nodeType()) {
    case QDomNode::DocumentNode:
        writer.writeStartDocument();
        writer.writeCharacters(QStringLiteral("\n"));
        writeDomNode(writer, node.toDocument().documentElement(), attributeOrder, unformattedTags);
        writer.writeEndDocument();
        break;
    case QDomNode::ElementNode: {
        QDomElement element = node.toElement();
        writer.writeStartElement(element.tagName());
        const bool wasFormatting = writer.autoFormatting();
        const bool unformatted = unformattedTags.contains(element.tagName());
        if (unformatted)
            writer.setAutoFormatting(false);
        for (const QString& name : orderedAttributes(element, attributeOrder))
            writeAttribute(writer, element.attributeNode(name));
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            writeDomNode(writer, child, attributeOrder, unformattedTags);
        writer.writeEndElement();
        // Restoring (rather than switching on) keeps an unformatted element nested in
        // another one from turning formatting back on inside its parent.
        if (unformatted)
            writer.setAutoFormatting(wasFormatting);
        break;
    }
    case QDomNode::AttributeNode:
        writeAttribute(writer, node.toAttr());
        break;
    case QDomNode::TextNode: {
        const QString text = node.nodeValue();
        if (writer.autoFormatting() && text.simplified().isEmpty())
            break;
        writer.writeCharacters(text);
        break;
    }
    case QDomNode::CDATASectionNode:
        writer.writeCDATA(node.nodeValue());
        break;
    case QDomNode::CommentNode:
        writer.writeComment(node.nodeValue());
        break;
    case QDomNode::EntityReferenceNode:
        writer.writeEntityReference(node.nodeName());
        break;
    default:
        break;
    }
}

} // namespace

bool parseXml(QDomDocument& document, const QByteArray& data, XmlAttributeOrder* attributeOrder,
              QString* errorMessage, int* errorLine)
{
    const QString encoding = declaredEncoding(data);
    if (!encoding.isNull() && encoding.toUpper() != QLatin1String("UTF-8")) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Encoding '%1' is not supported in XML files, please use UTF-8").arg(encoding);
        return false;
    }

    document = QDomDocument();
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    // Content outside the document element has no node to go into and is dropped.
    QDomNode current;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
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
            if (current.isNull())
                document.appendChild(element);
            else
                current.appendChild(element);
            current = element;
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QDomNode parent = current.parentNode();
            current = parent.isDocument() ? QDomNode() : parent;
            break;
        }
        case QXmlStreamReader::Characters:
            if (!current.isNull()) {
                if (reader.isCDATA())
                    current.appendChild(document.createCDATASection(reader.text().toString()));
                else
                    current.appendChild(document.createTextNode(reader.text().toString()));
            }
            break;
        case QXmlStreamReader::Comment:
            if (!current.isNull())
                current.appendChild(document.createComment(reader.text().toString()));
            break;
        default:
            break;
        }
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
    writeDomNode(writer, node, attributeOrder, unformattedTags);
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
