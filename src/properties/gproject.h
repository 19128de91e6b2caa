#pragma once

#include "properties/propertystructdynamic.h"

#include <memory>

class GUndoStack;
class PropertyPresetCollection;
class PropertyPresetCollectionList;

/// The root of a document's property tree. It is its own project, owns the undo stack
/// that records every undoable change of the tree, and keeps the preset collections.
class GProject : public PropertyStructDynamic
{
public:
    /// One default-valued member per description, then "preset_collections".
    explicit GProject(const QList<PropertyDescription*>& descriptions = QList<PropertyDescription*>());
    ~GProject() override;

    void accept(PropertyVisitor* visitor) override;

    GUndoStack* undoStack() const { return m_undoStack.get(); }
    PropertyPresetCollectionList* presetCollections() const;
    /// Throws ErrorDoesNotExist when the project has no collection of that type.
    PropertyPresetCollection* presetCollection(const QString& presetType) const;

private:
    std::unique_ptr<GUndoStack> m_undoStack;
};
