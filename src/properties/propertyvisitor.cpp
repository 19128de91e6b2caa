/*
 * Walks property trees by mutual calls: a container operation forwards to visitStruct or
 * visitList, which let each child accept the visitor, and a nested container comes back through
 * visit. Collections are walked as lists, presets and projects as structs, so overriding one walk
 * affects every container of that kind.
 */
#include "properties/propertyvisitor.h"

#include "properties/gproject.h"
#include "properties/propertylist.h"
#include "properties/propertypreset.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertystruct.h"

PropertyVisitor::~PropertyVisitor() = default;

void PropertyVisitor::visit(PropertyList* list)
{
    visitList(list);
}

void PropertyVisitor::visit(PropertyStruct* s)
{
    visitStruct(s);
}

void PropertyVisitor::visit(PropertyPresetCollection* collection)
{
    visitList(collection);
}

void PropertyVisitor::visit(PropertyPreset* preset)
{
    visitStruct(preset);
}

void PropertyVisitor::visit(GProject* project)
{
    visitStruct(project);
}

void PropertyVisitor::visitStruct(PropertyStruct* s)
{
    s->forEachMember([this](const QString&, Property* member) { member->accept(this); });
}

void PropertyVisitor::visitList(PropertyList* list)
{
    // The count is read once, so the list must not shrink during the walk.
    const int n = list->count();
    for (int i = 0; i < n; ++i)
        list->at(i)->accept(this);
}
