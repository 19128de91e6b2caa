/*
 * Streams a small XML document straight into a byte array, with no tree in between. The
 * constructor opens the root element, the other calls write inside whichever element is open at
 * that moment, and finish(), called by hand or by the destructor, closes what is left. Output
 * therefore appears in the order of the calls and cannot be changed afterwards.
 */
#include "properties/io/simplexmlwriter.h"

#include "core/glogstream.h"

#include <QXmlStreamWriter>

SimpleXmlWriter::SimpleXmlWriter(QByteArray* output, const QString& rootName, const Attributes& attributes)
    : m_writer(std::make_unique<QXmlStreamWriter>(output))
{
    m_writer->writeStartDocument();
    m_writer->setAutoFormatting(true);
    // A negative indent means tabs, here one for each level.
    m_writer->setAutoFormattingIndent(-1);
    m_writer->writeStartElement(rootName);
    writeAttributes(attributes);
}

SimpleXmlWriter::~SimpleXmlWriter()
{
    finish();
}

void SimpleXmlWriter::startElement(const QString& name, const Attributes& attributes)
{
    m_writer->writeStartElement(name);
    // Attributes have to follow the start tag at once, since the stream writer accepts none after
    // content.
    writeAttributes(attributes);
}

void SimpleXmlWriter::endElement()
{
    m_writer->writeEndElement();
}

void SimpleXmlWriter::addTextElement(const QString& name, const QString& text, const Attributes& attributes)
{
    m_writer->writeStartElement(name);
    writeAttributes(attributes);
    m_writer->writeCharacters(text);
    m_writer->writeEndElement();
}

void SimpleXmlWriter::addElement(const QString& name, const QVariant& value)
{
    const int type = value.metaType().id();
    // An invalid value still gets its element, holding only a comment, so the key stays visible in
    // the output.
    if (!value.isValid() || type == QMetaType::UnknownType) {
        m_writer->writeStartElement(name);
        m_writer->writeComment(QStringLiteral("invalid data"));
        m_writer->writeEndElement();
        return;
    }
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::QString:
        m_writer->writeTextElement(name, value.toString());
        return;
    case QMetaType::QVariantMap: {
        m_writer->writeStartElement(name);
        const QVariantMap map = value.toMap();
        // Nested maps recurse, in key order: {"b": {"c": true, "a": 1}} gives b holding a with 1,
        // then c with true.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            addElement(it.key(), it.value());
        m_writer->writeEndElement();
        return;
    }
    // A double of 1.5 ends here, for example: its element holds two comments, the second with the
    // text 1.5.
    default:
        m_writer->writeStartElement(name);
        m_writer->writeComment(QStringLiteral("unknown value type"));
        m_writer->writeComment(value.toString());
        m_writer->writeEndElement();
        gWarning() << "can't serialize value for key" << name << "=" << value;
        return;
    }
}

void SimpleXmlWriter::addElements(const QVariantMap& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        addElement(it.key(), it.value());
}

void SimpleXmlWriter::addTextElements(const QHash<QString, QString>& texts)
{
    // QHash has no defined order, so the order of these elements is not fixed either.
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        m_writer->writeTextElement(it.key(), it.value());
}

void SimpleXmlWriter::finish()
{
    if (m_finished)
        return;
    // Closes the root when each startElement() had its endElement(); writeEndDocument() closes any
    // elements still open after that.
    m_writer->writeEndElement();
    m_writer->writeEndDocument();
    m_finished = true;
}

void SimpleXmlWriter::writeAttributes(const Attributes& attributes)
{
    for (const auto& attribute : attributes)
        m_writer->writeAttribute(attribute.first, attribute.second);
}
