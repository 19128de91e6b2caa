#pragma once

#include "properties/propertyvisitor.h"

#include <QDir>
#include <QString>

class Property;
class PropertyFileSink;
class PropertySerializer;

/// Writes a property tree in its XML form into a PropertyFileSink: one element per
/// saved struct member and list item, leaf values as text, attributes or fixed child
/// elements. File names are written relative to the base directory; byte arrays go
/// to the serializer and the element only names them.
class PropertyFileWriteVisitor : protected PropertyVisitor
{
public:
    /// The serializer is not owned.
    PropertyFileWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer);
    ~PropertyFileWriteVisitor() override;

    void setBaseDirectory(const QString& path);
    /// Writes root as an element named tag; a null or unsaved root writes nothing.
    void write(PropertyFileSink* sink, Property* root, const QString& tag);
    /// Writes what root holds into the element the sink has open, as write() does inside
    /// the element it opens; for callers that add attributes or comments of their own.
    void writeContent(PropertyFileSink* sink, Property* root);

protected:
    /// The sink of the write in progress, for subclasses that add elements of their own.
    PropertyFileSink* sink() const { return m_sink; }

    void visit(PropertyBool* property) override;
    void visit(PropertyString* property) override;
    void visit(PropertyInt* property) override;
    void visit(PropertyUnsignedInt* property) override;
    void visit(PropertyUnsignedLongLong* property) override;
    void visit(PropertyDouble* property) override;
    void visit(PropertyPointF* property) override;
    void visit(PropertySizeF* property) override;
    void visit(PropertyVector3D* property) override;
    void visit(PropertyColor* property) override;
    void visit(PropertyEnum* property) override;
    void visit(PropertyFilename* property) override;
    void visit(PropertyCircle* property) override;
    void visit(PropertyPolygon* property) override;
    void visit(PropertyRect* property) override;
    void visit(PropertyByteArray* property) override;
    void visit(PropertyReference* property) override;
    void visit(PropertyStringList* property) override;
    void visit(PropertyIntList* property) override;
    using PropertyVisitor::visit;
    /// One element per saved member, in member order; subclasses may leave members out.
    void visitStruct(PropertyStruct* s) override;
    /// One element per saved item, named by the list's tag for that item.
    void visitList(PropertyList* list) override;
    bool visitsValuesOnly() const override { return true; }

private:
    PropertyFileSink* m_sink = nullptr;
    QDir m_baseDirectory;
    PropertySerializer* m_serializer;
};
