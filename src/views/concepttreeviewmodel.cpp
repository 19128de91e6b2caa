/*
 * Roots an item model in a folder, or in the folder's only child if it has just one. The model
 * observes the folder's child list, and each change runs rebuild(), which picks the root again. A
 * null folder gives a null root property.
 */
#include "views/concepttreeviewmodel.h"

#include "model/foldernode.h"

ConceptTreeViewModel::ConceptTreeViewModel(FolderNode* root, PropertyTreeViewRules* rules)
    : PropertyTreeViewModel(rules)
    , m_root(root)
{
    if (m_root)
        m_root->children()->addObserver(this);
    rebuild();
}

ConceptTreeViewModel::~ConceptTreeViewModel() = default;

Property* ConceptTreeViewModel::topProperty(FolderNode* root)
{
    if (!root)
        return nullptr;
    if (root->children()->count() == 1)
        return root->children()->at(0);
    return root;
}

void ConceptTreeViewModel::rebuild()
{
    beginResetModel();
    // Going from one child to two moves the root from the child back to the folder.
    setRootProperty(topProperty(m_root));
    endResetModel();
}

void ConceptTreeViewModel::observableChanged(Observable* observable)
{
    if (m_root && observable == m_root->children())
        rebuild();
}

void ConceptTreeViewModel::observableDestroyed(Observable* observable)
{
    // The project is going away; the base model drops its own items as they go.
    if (m_root && observable == m_root->children())
        m_root = nullptr;
}
