/*
 * Works out whether a folder's children are all concept nodes whose sort keys are plural category
 * names. observe() registers with the child list for good, while the children's name properties
 * are held in m_heldNames and registered anew whenever that list changes. compute() reads the tree
 * afresh and uses none of the held names.
 */
#include "model/ispluralizationfolder.h"

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/treeorder.h"

IsPluralizationFolder::IsPluralizationFolder(GProject* project, FolderNode* folder)
    : ComputedPropertyT<bool>(project, QStringLiteral("is_pluralization_folder"))
    , m_folder(folder)
{
}

IsPluralizationFolder::~IsPluralizationFolder()
{
    releaseNames();
}

void IsPluralizationFolder::releaseNames()
{
    for (Property* name : std::as_const(m_heldNames))
        name->removeObserver(this);
    m_heldNames.clear();
}

// Without this, a later releaseNames() would call removeObserver() through a dangling pointer.
void IsPluralizationFolder::observableDestroyed(Observable* observable)
{
    // The property is half destroyed: compare addresses only, never cast down.
    m_heldNames.removeIf([observable](Property* name) { return static_cast<Observable*>(name) == observable; });
}

void IsPluralizationFolder::observe()
{
    m_folder->children()->addObserver(this);
    // Passing the list itself gets past the check in updateObservations(), so the names are
    // registered the first time too.
    updateObservations(m_folder->children());
}

void IsPluralizationFolder::updateObservations(Observable* changed)
{
    const TreeNodeList* children = m_folder->children();
    // A changed name leaves the set of observed names as it is; only a change of the list calls
    // for a new one.
    if (changed != children)
        return;
    releaseNames();
    // With this many children compute() answers false from the count alone, so no name can matter
    // until the list changes again.
    if (children->count() > pluralCategoryNames().size())
        return;
    for (int i = 0; i < children->count(); ++i) {
        if (auto* conceptNode = dynamic_cast<ConceptNode*>(children->PropertyList::at(i))) {
            conceptNode->nameProperty()->addObserver(this);
            m_heldNames.append(conceptNode->nameProperty());
        }
    }
}

bool IsPluralizationFolder::compute()
{
    const TreeNodeList* children = m_folder->children();
    if (children->count() > pluralCategoryNames().size())
        return false;
    for (int i = 0; i < children->count(); ++i) {
        auto* conceptNode = dynamic_cast<ConceptNode*>(children->PropertyList::at(i));
        if (!conceptNode || !pluralCategoryNames().contains(conceptNode->sortKey()))
            return false;
    }
    return true;
}
