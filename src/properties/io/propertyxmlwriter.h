#pragma once

#include "properties/io/propertyfilewritevisitor.h"

#include <QDomDocument>

/// Writes a property tree as a DOM document of its own.
class PropertyXMLWriter : public PropertyFileWriteVisitor
{
public:
    PropertyXMLWriter(const QString& baseDirectory, PropertySerializer* serializer);
    ~PropertyXMLWriter() override;

    /// A new document holding root as its element named tag, and nothing else (the
    /// XML declaration is domToByteArray's).
    QDomDocument writeDocument(Property* root, const QString& tag);
};
