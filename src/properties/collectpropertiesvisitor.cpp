/*
 * Walks a property tree by double dispatch and gathers plain pointers to its nodes in one flat
 * list. The container overrides append the container and then let the base class descend, while
 * leaves arrive through visitLeaf().
 */
#include "properties/collectpropertiesvisitor.h"

#include "properties/gproject.h"
#include "properties/propertylist.h"
#include "properties/propertypreset.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertystruct.h"

CollectPropertiesVisitor::~CollectPropertiesVisitor() = default;

QList<Property*> CollectPropertiesVisitor::collect(Property* root)
{
    CollectPropertiesVisitor visitor;
    root->accept(&visitor);
    // The list does not own the properties; its pointers are good only while the tree keeps them.
    return visitor.m_collected;
}

void CollectPropertiesVisitor::visitLeaf(Property* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyList* list)
{
    m_collected.append(list);
    // Descending after the append gives pre-order: a list with items a and b yields list, a, b.
    PropertyVisitor::visit(list);
}

void CollectPropertiesVisitor::visit(PropertyStruct* s)
{
    m_collected.append(s);
    PropertyVisitor::visit(s);
}

void CollectPropertiesVisitor::visit(PropertyPresetCollection* collection)
{
    m_collected.append(collection);
    PropertyVisitor::visit(collection);
}

void CollectPropertiesVisitor::visit(PropertyPreset* preset)
{
    m_collected.append(preset);
    PropertyVisitor::visit(preset);
}

void CollectPropertiesVisitor::visit(GProject* project)
{
    m_collected.append(project);
    PropertyVisitor::visit(project);
}
