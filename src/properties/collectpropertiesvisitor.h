#pragma once

#include "properties/propertyvisitordefault.h"

#include <QList>

class Property;

/// Lists every property of a tree in pre-order: a container before its content,
/// members in member order, items in index order.
class CollectPropertiesVisitor : public PropertyVisitorDefault
{
public:
    ~CollectPropertiesVisitor() override;

    static QList<Property*> collect(Property* root);

    void visit(PropertyList* list) override;
    void visit(PropertyStruct* s) override;
    void visit(PropertyPresetCollection* collection) override;
    void visit(PropertyPreset* preset) override;
    void visit(GProject* project) override;
    using PropertyVisitorDefault::visit;

    QList<Property*> collected() const { return m_collected; }

protected:
    void visitLeaf(Property* property) override;

private:
    QList<Property*> m_collected;
};
