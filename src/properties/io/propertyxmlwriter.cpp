/*
 * Builds an empty DOM document, wraps a sink around it and hands the sink, with the root and its
 * tag, to the inherited write().
 */
#include "properties/io/propertyxmlwriter.h"

#include "properties/io/propertyfilesinkxmldom.h"

PropertyXMLWriter::PropertyXMLWriter(const QString& baseDirectory, PropertySerializer* serializer)
    : PropertyFileWriteVisitor(baseDirectory, serializer)
{
}

PropertyXMLWriter::~PropertyXMLWriter() = default;

QDomDocument PropertyXMLWriter::writeDocument(Property* root, const QString& tag)
{
    QDomDocument document;
    PropertyFileSinkXmlDom sink(&document);
    write(&sink, root, tag);
    return document;
}
