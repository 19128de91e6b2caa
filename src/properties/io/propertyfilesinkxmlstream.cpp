#include "properties/io/propertyfilesinkxmlstream.h"

#include "core/error.h"
#include "properties/io/xmlhelpers.h"

#include <QObject>

#include <algorithm>

PropertyFileSinkXmlStream::PropertyFileSinkXmlStream(QByteArray* output, Form form, int indent)
    : m_writer(output)
    , m_form(form)
{
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(indent);
    if (m_form == Document) {
        m_writer.writeStartDocument();
        m_writer.writeCharacters(QStringLiteral("\n"));
    }
}

PropertyFileSinkXmlStream::~PropertyFileSinkXmlStream() = default;

void PropertyFileSinkXmlStream::writePendingAttributes()
{
    if (!m_attributesPending)
        return;
    m_attributesPending = false;
    const bool wasFormatting = m_writer.autoFormatting();
    bool unformatted = false;
    for (const auto& attribute : std::as_const(m_attributes)) {
        if (attribute.first == QLatin1String("xml:space") && attribute.second == QLatin1String("preserve"))
            unformatted = true;
    }
    if (unformatted)
        m_writer.setAutoFormatting(false);
    m_formatting.last() = {unformatted, wasFormatting};
    std::sort(m_attributes.begin(), m_attributes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& attribute : std::as_const(m_attributes))
        writeXmlAttribute(m_writer, attribute.first, attribute.second);
    m_attributes.clear();
}

void PropertyFileSinkXmlStream::beginElement(const QString& name)
{
    writePendingAttributes();
    m_writer.writeStartElement(name);
    m_formatting.append({false, false});
    m_attributesPending = true;
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, const QString& value)
{
    Q_ASSERT(m_attributesPending);
    // As in a document, a second value of a name replaces the first.
    for (auto& attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, double value)
{
    setAttribute(name, QString::number(value, 'g', 17));
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, float value)
{
    setAttribute(name, QString::number(value, 'g', 8));
}

void PropertyFileSinkXmlStream::addTextElement(const QString& name, const QString& text)
{
    beginElement(name);
    addText(text);
    endElement();
}

void PropertyFileSinkXmlStream::addText(const QString& text)
{
    writePendingAttributes();
    writeXmlTextNode(m_writer, text);
}

void PropertyFileSinkXmlStream::addComment(const QString& text)
{
    writePendingAttributes();
    writeXmlComment(m_writer, text);
}

void PropertyFileSinkXmlStream::endElement()
{
    writePendingAttributes();
    m_writer.writeEndElement();
    const auto [restore, wasFormatting] = m_formatting.takeLast();
    // Restoring (rather than switching on) keeps an unformatted element nested in another
    // one from turning formatting back on inside its parent.
    if (restore)
        m_writer.setAutoFormatting(wasFormatting);
}

void PropertyFileSinkXmlStream::finish()
{
    if (m_form == Document)
        m_writer.writeEndDocument();
    if (m_writer.hasError())
        throw Error(QObject::tr("The XML writer failed to write the document"));
}
