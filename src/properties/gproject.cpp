/*
 * Sets up a document's root and finds its preset collections. The described members come first,
 * then the undo stack, then the collection list, which later lookups fetch by its member name.
 */
#include "properties/gproject.h"

#include "properties/gundostack.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertypresetcollectionlist.h"
#include "properties/propertyvisitor.h"

#include <QCoreApplication>

// The base is built before m_undoStack exists, so creating the described members must not use the
// undo stack.
GProject::GProject(const QList<PropertyDescription*>& descriptions)
    : PropertyStructDynamic(this, descriptions)
    , m_undoStack(std::make_unique<GUndoStack>())
{
    addProperty(QStringLiteral("preset_collections"), std::make_unique<PropertyPresetCollectionList>(this));
}

GProject::~GProject()
{
    // Commands hold values and items of the tree; they go before the members.
    m_undoStack.reset();
}

void GProject::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

PropertyPresetCollectionList* GProject::presetCollections() const
{
    // The name must match the one given to addProperty() in the constructor.
    return typedMember<PropertyPresetCollectionList>(QStringLiteral("preset_collections"));
}

PropertyPresetCollection* GProject::presetCollection(const QString& presetType) const
{
    PropertyPresetCollectionList* list = presetCollections();
    // The first collection of the type wins; without a match the loop falls through to the throw,
    // so callers never get null.
    for (int i = 0; i < list->count(); ++i) {
        PropertyPresetCollection* c = list->at(i);
        if (c->presetType() == presetType)
            return c;
    }
    throw ErrorDoesNotExist(
        QCoreApplication::translate("GProject", "preset collection of type '%1' does not exist").arg(presetType));
}
