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

void ConceptTreeViewModel::rebuild()
{
    beginResetModel();
    if (!m_root)
        setRootProperty(nullptr);
    else if (m_root->children()->count() == 1)
        setRootProperty(m_root->children()->at(0));
    else
        setRootProperty(m_root);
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
