#pragma once

#include "properties/propertyvisitor.h"

#include <QList>

class Property;

/// Lists every property of a tree in pre-order: a container before its content,
/// members in member order, items in index order.
class CollectPropertiesVisitor : public PropertyVisitor
{
public:
    ~CollectPropertiesVisitor() override;

    static QList<Property*> collect(Property* root);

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
    void visit(PropertyList* list) override;
    void visit(PropertyStruct* s) override;
    void visit(PropertyPresetCollection* collection) override;
    void visit(PropertyPreset* preset) override;
    void visit(GProject* project) override;

    QList<Property*> collected() const { return m_collected; }

private:
    QList<Property*> m_collected;
};
