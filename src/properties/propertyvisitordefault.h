#pragma once

#include "properties/propertyvisitor.h"

class Property;

/// A visitor that walks structs and lists and hands every leaf, whatever its type, to
/// visitLeaf, which does nothing here. The base of visitors that care about the shape of
/// a tree, or that treat all leaves alike.
class PropertyVisitorDefault : public PropertyVisitor
{
public:
    ~PropertyVisitorDefault() override;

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

protected:
    virtual void visitLeaf(Property* property);
};
