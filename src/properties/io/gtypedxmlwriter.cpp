/*
 * Turns calls into nested XML elements through one QXmlStreamWriter. beginDocument opens the root,
 * the write and begin/end calls add to whatever element is open, and endDocument or the destructor
 * closes the root. Nothing checks the nesting: each begin call needs its matching end call, and a
 * key is tied to its value only by being written just before it.
 */
#include "properties/io/gtypedxmlwriter.h"

#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QXmlStreamWriter>

GTypedXmlWriter::GTypedXmlWriter(const QDir& baseDirectory, QIODevice* device)
    : m_writer(std::make_unique<QXmlStreamWriter>(device))
    , m_baseDirectory(baseDirectory)
{
}

GTypedXmlWriter::~GTypedXmlWriter()
{
    // The stream writer is destroyed only after this body, so it can still write here. After an
    // explicit endDocument, m_open is false and this does nothing.
    endDocument();
}

void GTypedXmlWriter::beginDocument()
{
    m_writer->setAutoFormatting(true);
    m_writer->writeStartDocument();
    m_writer->writeStartElement(QStringLiteral("data"));
    m_writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    m_open = true;
}

void GTypedXmlWriter::endDocument()
{
    if (!m_open)
        return;
    m_writer->writeEndElement();
    m_writer->writeEndDocument();
    m_open = false;
}

QString GTypedXmlWriter::relativePath(const QString& path) const
{
    if (path.isEmpty())
        return path;
    // With the base directory /a/b, the path /a/c/x.png becomes ../c/x.png.
    const QString relative = m_baseDirectory.relativeFilePath(path);
    // Qt answers "." (older versions an empty text) for the directory itself.
    return relative.isEmpty() || relative == QLatin1String(".") ? QStringLiteral("./") : relative;
}

void GTypedXmlWriter::beginStruct(const QString& typeName)
{
    m_writer->writeStartElement(QStringLiteral("struct"));
    m_writer->writeAttribute(QStringLiteral("type"), typeName);
}

void GTypedXmlWriter::endStruct()
{
    m_writer->writeEndElement();
}

void GTypedXmlWriter::writeKey(const QString& name)
{
    m_writer->writeTextElement(QStringLiteral("key"), name);
}

void GTypedXmlWriter::writeFileNameKey(const QString& path)
{
    m_writer->writeStartElement(QStringLiteral("key"));
    m_writer->writeAttribute(QStringLiteral("type"), QStringLiteral("filename"));
    m_writer->writeCharacters(relativePath(path));
    m_writer->writeEndElement();
}

void GTypedXmlWriter::writeEnum(const QString& typeName, const QString& valueName)
{
    m_writer->writeStartElement(QStringLiteral("enum"));
    m_writer->writeAttribute(QStringLiteral("type"), typeName);
    m_writer->writeCharacters(valueName);
    m_writer->writeEndElement();
}

void GTypedXmlWriter::beginArray()
{
    m_writer->writeStartElement(QStringLiteral("array"));
}

void GTypedXmlWriter::endArray()
{
    m_writer->writeEndElement();
}

void GTypedXmlWriter::beginMap(const QObject* object)
{
    // A null object still gives a map element, with an empty type, so that endMap has something to
    // close.
    const QMetaObject* meta = object ? object->metaObject() : nullptr;
    m_writer->writeStartElement(QStringLiteral("map"));
    m_writer->writeAttribute(QStringLiteral("type"), meta ? QString::fromLatin1(meta->className()) : QString());
}

void GTypedXmlWriter::endMap()
{
    m_writer->writeEndElement();
}

void GTypedXmlWriter::writeString(const QString& text)
{
    m_writer->writeTextElement(QStringLiteral("string"), text);
}

void GTypedXmlWriter::writeBool(bool value)
{
    // The value is the element's name and there is no text: true gives an empty element "true".
    m_writer->writeEmptyElement(value ? QStringLiteral("true") : QStringLiteral("false"));
}

void GTypedXmlWriter::writeInt(int value)
{
    m_writer->writeTextElement(QStringLiteral("int"), QString::number(value));
}

void GTypedXmlWriter::writeUInt(unsigned int value)
{
    m_writer->writeTextElement(QStringLiteral("uint"), QString::number(value));
}

void GTypedXmlWriter::writeFloat(float value)
{
    // Six significant digits are kept, so 1234567 is written as 1.23457e+06; writeDouble rounds
    // the same way.
    m_writer->writeTextElement(QStringLiteral("float"), QString::number(double(value), 'g', 6));
}

void GTypedXmlWriter::writeDouble(double value)
{
    m_writer->writeTextElement(QStringLiteral("double"), QString::number(value, 'g', 6));
}

void GTypedXmlWriter::writePointF(const QPointF& point)
{
    // %1 and %2 format in the C locale whatever the system's, so the comma only separates: 1.5 and
    // 2 give "1.5,2".
    m_writer->writeTextElement(QStringLiteral("point_f"), QStringLiteral("%1,%2").arg(point.x()).arg(point.y()));
}

void GTypedXmlWriter::writeRect(const QRect& rect)
{
    // Position and extent, not two corners: a rectangle at 10,20 of 30 by 40 gives "10,20,30,40",
    // although its right() is 39.
    m_writer->writeTextElement(
        QStringLiteral("rect"),
        QStringLiteral("%1,%2,%3,%4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height()));
}

void GTypedXmlWriter::writeSize(const QSize& size)
{
    // Unlike a point or a rectangle, a size is written as keys and int values inside its element.
    m_writer->writeStartElement(QStringLiteral("QSize"));
    writeKey(QStringLiteral("width"));
    writeInt(size.width());
    writeKey(QStringLiteral("height"));
    writeInt(size.height());
    m_writer->writeEndElement();
}

void GTypedXmlWriter::writeFileName(const QString& path)
{
    m_writer->writeTextElement(QStringLiteral("filename"), relativePath(path));
}
