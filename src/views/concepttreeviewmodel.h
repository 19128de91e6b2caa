#pragma once

#include "core/observer.h"
#include "propertyedit/propertytreeviewmodel.h"

class FolderNode;

/// The item model under both ID views: the property-tree model rooted in the project's ID
/// tree. A root with exactly one child (typically the one package) is skipped, so that
/// child's content forms the top level. Any change of the root's children resets the model.
class ConceptTreeViewModel : public PropertyTreeViewModel, public Observer
{
    Q_OBJECT

public:
    /// Neither the root nor the view rules are owned.
    ConceptTreeViewModel(FolderNode* root, PropertyTreeViewRules* rules);
    ~ConceptTreeViewModel() override;

    virtual void rebuild();
    /// The property whose children form the top level: the root, or its only child.
    static Property* topProperty(FolderNode* root);

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

private:
    FolderNode* m_root;
};
